/*
 * Answers loopback TLS connections with whatever bytes the handler returns, well-formed HTTP or
 * not. Each connection has its own socket and buffer; input collects there until the blank line
 * that ends a request head, then goes to requests and to the handler.
 */
#include "support/tls/raw_tls_server.h"
#include "support/tls/tls.h"

#include <QSslSocket>

namespace zv::test {

RawTlsServer::RawTlsServer(Handler handler, bool selfSigned) : m_handler(std::move(handler)) {
    m_cert = selfSigned ? selfSignedCertificate() : testServerCertificate();
    m_key = selfSigned ? selfSignedKey() : testServerKey();
}

quint16 RawTlsServer::start() {
    listen(QHostAddress::LocalHost, 0);
    return serverPort();
}

QByteArray RawTlsServer::response(int status, const QByteArray& body, bool withLength) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nConnection: close\r\n";
    // Without a length, the client can tell the end of the body only by the connection closing.
    if (withLength)
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return out + "\r\n" + body;
}

void RawTlsServer::incomingConnection(qintptr handle) {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        socket->deleteLater();
        return;
    }
    socket->setLocalCertificate(m_cert);
    socket->setPrivateKey(m_key);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        if (!buffer->contains("\r\n\r\n"))
            return;
        requests.append(*buffer);
        const Answer answer = m_handler(*buffer);
        buffer->clear();
        socket->write(answer.bytes);
        socket->flush();
        // Closing waits until the pending bytes are written, so the answer is not cut short.
        if (!answer.holdOpen)
            socket->disconnectFromHost();
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::sslErrors, socket, [socket] { socket->abort(); });
    // The certificate and key must be set by now, because the handshake uses them.
    socket->startServerEncryption();
}

} // namespace zv::test
