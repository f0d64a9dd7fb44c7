#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <functional>

class QSslSocket;

namespace zv::test {

// A loopback HTTPS server that answers each request with scripted raw bytes.
// With `holdOpen`, the connection stays open after the answer (a stalled body).
class RawTlsServer : public QTcpServer {
    Q_OBJECT
public:
    struct Answer {
        QByteArray bytes;
        bool holdOpen = false;
    };
    using Handler = std::function<Answer(const QByteArray& requestHead)>;

    explicit RawTlsServer(Handler handler, bool selfSigned = false);
    quint16 start();
    QList<QByteArray> requests;

    static QByteArray response(int status, const QByteArray& body, bool withLength = true);

protected:
    void incomingConnection(qintptr handle) override;

private:
    Handler m_handler;
    QSslCertificate m_cert;
    QSslKey m_key;
};

} // namespace zv::test
