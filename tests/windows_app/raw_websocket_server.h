#pragma once

// A websocket server on loopback that writes whatever frames a check asks
// for, also ones no proper server sends, and records the upgrade's request
// line.
#include <QByteArray>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace zv::walk {

class RawWebSocketServer : public QObject {
public:
    enum Opcode : quint8 { Continuation = 0x0, Text = 0x1, Binary = 0x2, Close = 0x8 };

    // What the server does once a client's upgrade has come in: nothing
    // (a server that never answers), or the upgrade answered and then this.
    std::function<void(QTcpSocket*)> afterUpgrade;
    bool answerUpgrade = true;
    // Anything the client sends after its upgrade (its close frame) ends the connection.
    bool hangUpOnData = true;

    QList<QByteArray> requestLines;
    int disconnections = 0;

    RawWebSocketServer() {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    quint16 port() const { return m_server.serverPort(); }

    // An unmasked frame as a server writes it.
    static QByteArray frame(quint8 opcode, const QByteArray& payload, bool final = true) {
        QByteArray out;
        out.append(char((final ? 0x80 : 0x00) | opcode));
        const quint64 size = quint64(payload.size());
        if (size < 126) {
            out.append(char(size));
        } else if (size < 65536) {
            out.append(char(126));
            out.append(char(size >> 8)).append(char(size & 0xff));
        } else {
            out.append(char(127));
            for (int shift = 56; shift >= 0; shift -= 8)
                out.append(char((size >> shift) & 0xff));
        }
        return out + payload;
    }

private:
    void serve(QTcpSocket* socket) {
        socket->setParent(this);
        auto* request = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, request] {
            ++disconnections;
            delete request;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            const QByteArray data = socket->readAll();
            if (request->endsWith("\r\n\r\n")) {
                if (hangUpOnData)
                    socket->disconnectFromHost();
                return;
            }
            request->append(data);
            if (!request->endsWith("\r\n\r\n"))
                return;
            requestLines << request->left(request->indexOf("\r\n"));
            if (!answerUpgrade)
                return;
            socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: " +
                          acceptFor(*request) + "\r\n\r\n");
            if (afterUpgrade)
                afterUpgrade(socket);
        });
    }

    static QByteArray acceptFor(const QByteArray& request) {
        QByteArray key;
        for (const QByteArray& line : request.split('\n')) {
            if (line.toLower().startsWith("sec-websocket-key:"))
                key = line.mid(line.indexOf(':') + 1).trimmed();
        }
        return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                        QCryptographicHash::Sha1)
            .toBase64();
    }

    QTcpServer m_server;
};

} // namespace zv::walk
