#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QList>
#include <QPair>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace zv::test {

// One request as the fake saw it.
struct SeenRequest {
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool hasHeader(const QByteArray& name) const;
    QByteArray header(const QByteArray& name) const;
    QString path() const { return url.path(); }
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

// A loopback HTTPS server for tests: handlers by path (query ignored), every
// request recorded. Handlers may keep a responder to answer late or never.
class FakeHttpsServer : public QAbstractHttpServer {
public:
    using Handler = std::function<void(const SeenRequest&, QHttpServerResponder&)>;

    // Serves with the test CA's server certificate, or a self-signed one.
    explicit FakeHttpsServer(bool selfSigned = false);
    ~FakeHttpsServer() override;

    quint16 port() const { return m_port; }
    // https://127.0.0.1:port
    QUrl base() const;
    QUrl url(const QString& pathAndQuery) const;

    void route(const QString& path, Handler handler);
    // A fixed answer; headers may repeat (several set-cookie lines).
    void serve(const QString& path, int status, QByteArray body, Headers headers = {},
               QByteArray contentType = "text/html; charset=utf-8");

    const std::vector<SeenRequest>& requests() const { return m_requests; }
    QList<SeenRequest> requestsTo(const QString& path) const;
    void clearRequests() { m_requests.clear(); }

    // Keeps a responder so the answer never comes (until the server goes).
    void hold(QHttpServerResponder&& responder);

    // Writes one complete answer with exactly these headers.
    static void answer(QHttpServerResponder& responder, int status, const QByteArray& body,
                       const Headers& headers = {},
                       const QByteArray& contentType = "text/html; charset=utf-8");

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    quint16 m_port = 0;
    QHash<QString, Handler> m_routes;
    std::vector<SeenRequest> m_requests;
    std::vector<std::unique_ptr<QHttpServerResponder>> m_held;
};

} // namespace zv::test
