#pragma once

#include "platform/base/error.h"
#include "platform/http/cookie_jar.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace zv {

// A transport failure of HttpClient; callers map the kind to their own texts.
class HttpError : public Error {
public:
    enum class Kind {
        Tls,              // handshake or certificate failure
        Socket,           // resolve, refuse, reset, connect time-out, client closed
        Timeout,          // the answer head or body did not arrive in time
        Protocol,         // malformed answer, connection lost inside an answer
        TooManyRedirects, // the hop limit was reached
        InsecureUrl,      // a hop that is not https
        InvalidUrl,       // a location that is not a valid URL
        TooLarge,         // the answer's body passed the request's byte bound
    };
    HttpError(Kind kind, QString message) : Error(std::move(message)), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString typeName() const override { return QStringLiteral("HttpError"); }

private:
    Kind m_kind;
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// What one answer's body may hold unless the request says otherwise: pages
// and JSON are far smaller.
inline constexpr qint64 kDefaultMaxBodyBytes = qint64(8) * 1024 * 1024;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    // Sent with every hop.
    HttpHeaders headers;
    // The body and the headers that travel only with it (dropped with it by a
    // 301/302/303 redirect or a hop that leaves the client's origin).
    std::optional<QByteArray> body;
    HttpHeaders bodyHeaders;
    // Adds Origin (scheme://host of the hop) while the body goes along.
    bool originHeader = false;
    // The most bytes an answer's body may hold (redirects' too): a longer one
    // is aborted, as soon as its length says so or its bytes pass it.
    qint64 maxBodyBytes = kDefaultMaxBodyBytes;
};

struct HttpAnswer {
    QUrl url; // of the last hop
    int status = 0;
    HttpHeaders headers;
    QByteArray body;
    QByteArray header(const QByteArray& name) const;
};

struct HttpTimeouts {
    std::chrono::milliseconds connect{20000};
    std::chrono::milliseconds head{25000};
    std::chrono::milliseconds body{25000};
};

struct HttpClientOptions {
    // Trusted anchors; none: the process-wide default configuration.
    std::optional<QList<QSslCertificate>> caCertificates;
    HttpTimeouts timeouts;
    QByteArray userAgent;
    // Requests made per send: the first one and the redirects after it.
    int maxHops = 10;
    // The one origin (https, host, port) whose cookies are kept and sent back.
    // Empty: no cookies at all.
    QUrl cookieOrigin;
};

// HTTP client over one long-lived QNetworkAccessManager: https only, redirects
// followed by hand, connect / answer-head / body timers of its own, its own
// trust set and cookie jar. Not copyable; close() aborts what is open.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(HttpClientOptions options, QObject* parent = nullptr);
    ~HttpClient() override;

    QCoro::Task<HttpAnswer> send(HttpRequest request);
    // Aborts every open request; the client is not used again afterwards.
    void close();
    bool isClosed() const { return m_closed; }

    const CookieJar& cookies() const { return m_jar; }
    // Same scheme, host and port (default ports filled in).
    static bool sameOrigin(const QUrl& a, const QUrl& b);

private:
    struct Hop {
        int status = 0;
        HttpHeaders headers;
        QByteArray body;
    };
    QCoro::Task<Hop> runHop(QByteArray method, QUrl url, HttpHeaders headers, std::optional<QByteArray> body,
                            qint64 maxBodyBytes);

    HttpClientOptions m_options;
    QNetworkAccessManager* m_nam;
    CookieJar m_jar;
    QSet<QNetworkReply*> m_open;
    bool m_closed = false;
};

} // namespace zv
