/*
 * Sends https requests, follows their redirects hop by hop and reports transport failures as
 * HttpError. send loops over the hops: it checks the address, puts the headers together and awaits
 * runHop, which makes one network request. A ReplyWatch aborts that request on a time-out or an
 * oversized body and keeps the cause in flags, which runHop reads once the reply has finished.
 * m_open holds the replies in flight so that close can abort them. Both coroutines may resume
 * after the client is gone, so they test a QPointer before touching members again.
 */
#include "platform/http/http_client.h"

#include "platform/tls/tls_trust.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

namespace zv {

namespace {

// Times the three waits of one reply and aborts it when one runs out, or when
// its body passes the byte bound. Lives as the reply's child, so it goes with it.
class ReplyWatch : public QObject {
public:
    // The phase only moves forward: Connect until the request is sent, Head until the answer's
    // headers arrive, Body from then on. transportError reads it to tell failures apart.
    enum class Phase { Connect, Head, Body };

    ReplyWatch(QNetworkReply* reply, const HttpTimeouts& timeouts, qint64 maxBodyBytes)
        : QObject(reply), m_timeouts(timeouts), m_maxBodyBytes(maxBodyBytes) {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this, reply] {
            // The flag must be set before abort, which emits finished and can resume the code that
            // reads it.
            m_timedOut = true;
            reply->abort();
        });
        connect(reply, &QNetworkReply::requestSent, this, [this] {
            // requestSent can come more than once; a later one must not restart the head wait.
            if (m_phase == Phase::Connect)
                enter(Phase::Head, m_timeouts.head);
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
            // Only the first change of the headers starts the body wait. The timer is not
            // restarted as data arrives, so it limits the whole body, not the gap between two
            // pieces.
            if (m_phase != Phase::Body)
                enter(Phase::Body, m_timeouts.body);
            // A length past the bound is refused before any of the body is read.
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            // An answer without a length passes here and is held to the bound by the byte counts
            // below.
            if (length.isValid() && length.toLongLong() > m_maxBodyBytes)
                tooLarge(reply);
        });
        // The bytes held so far, as they come (decompressed ones included).
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
            // Nothing reads from the reply before it finishes, so the bytes available are the
            // whole body so far.
            if (reply->bytesAvailable() > m_maxBodyBytes)
                tooLarge(reply);
        });
        connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
            if (received > m_maxBodyBytes)
                tooLarge(reply);
        });
        // Nothing ignores the errors, so the connection still fails; the flag lets transportError
        // call it Tls whatever code the reply ends with.
        connect(reply, &QNetworkReply::sslErrors, this, [this] { m_sslErrors = true; });
        // The reply lives on a little after finishing; a running timer would then mark a complete
        // answer as timed out.
        connect(reply, &QNetworkReply::finished, this, [this] { m_timer.stop(); });
        m_timer.start(m_timeouts.connect);
    }

    Phase phase() const { return m_phase; }
    bool timedOut() const { return m_timedOut; }
    bool wasTooLarge() const { return m_tooLarge; }
    bool sawSslErrors() const { return m_sslErrors; }

private:
    void enter(Phase phase, std::chrono::milliseconds wait) {
        m_phase = phase;
        m_timer.start(wait);
    }

    void tooLarge(QNetworkReply* reply) {
        // Several signals can report the same excess; only the first one aborts.
        if (m_tooLarge)
            return;
        m_tooLarge = true;
        m_timer.stop();
        reply->abort();
    }

    HttpTimeouts m_timeouts;
    qint64 m_maxBodyBytes;
    QTimer m_timer;
    Phase m_phase = Phase::Connect;
    bool m_timedOut = false;
    bool m_sslErrors = false;
    bool m_tooLarge = false;
};

ReplyWatch* watchReply(QNetworkReply* reply, const HttpTimeouts& timeouts, qint64 maxBodyBytes) {
    return new ReplyWatch(reply, timeouts, maxBodyBytes);
}

HttpError tooLargeError(qint64 maxBodyBytes) {
    return HttpError(HttpError::Kind::TooLarge, QStringLiteral("answer over %1 bytes").arg(maxBodyBytes));
}

// QNetworkReply reports HTTP statuses as errors; with a status they are ordinary answers.
bool isStatusError(QNetworkReply::NetworkError e) {
    // These are Qt's error numbers, not HTTP statuses: a 404 is reported as 203 and a 500 as 401.
    // ProtocolInvalidOperationError stands for a 400.
    const int code = int(e);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499) ||
           e == QNetworkReply::ProtocolInvalidOperationError;
}

HttpError transportError(QNetworkReply* reply, const ReplyWatch* watch) {
    // Has to come first: a reply aborted by the timer ends as OperationCanceledError, which the
    // switch below would report as Socket.
    if (watch->timedOut()) {
        if (watch->phase() == ReplyWatch::Phase::Connect)
            return HttpError(HttpError::Kind::Socket, QStringLiteral("connect time-out"));
        return HttpError(HttpError::Kind::Timeout, QStringLiteral("no answer in time"));
    }
    const QString text = reply->errorString();
    switch (reply->error()) {
    case QNetworkReply::SslHandshakeFailedError:
        return HttpError(HttpError::Kind::Tls, text);
    case QNetworkReply::RemoteHostClosedError:
        // Closed before any answer: the connection was lost; inside one: a broken answer.
        return HttpError(watch->phase() == ReplyWatch::Phase::Body ? HttpError::Kind::Protocol
                                                                   : HttpError::Kind::Socket,
                         text);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    // Also the result when close aborts the reply.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        if (watch->sawSslErrors())
            return HttpError(HttpError::Kind::Tls, text);
        return HttpError(HttpError::Kind::Socket, text);
    default:
        if (watch->sawSslErrors())
            return HttpError(HttpError::Kind::Tls, text);
        return HttpError(HttpError::Kind::Protocol, text);
    }
}

int defaultPort(const QUrl& url) {
    return url.port(url.scheme() == u"https" ? 443 : url.scheme() == u"http" ? 80 : -1);
}

bool isRedirectStatus(int status) {
    // Other 3xx statuses, such as 304, go back to the caller as ordinary answers.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The coroutine may be resumed from inside the reply's own finished signal, where a plain delete
// would destroy the object still emitting it.
struct DeleteLater {
    void operator()(QObject* o) const { o->deleteLater(); }
};

} // namespace

QByteArray HttpAnswer::header(const QByteArray& name) const {
    // The first match wins; an absent header gives an empty array.
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

HttpClient::HttpClient(HttpClientOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_nam(new QNetworkAccessManager(this)) {
    // Keeps Qt from creating a cookie jar of its own; m_jar is the only store.
    m_nam->setCookieJar(nullptr);
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() {
    // Runs while the members and m_nam still exist; the base class deletes m_nam only later.
    close();
}

bool HttpClient::sameOrigin(const QUrl& a, const QUrl& b) {
    // An invalid address has no origin, so it does not even match itself.
    if (!a.isValid() || !b.isValid())
        return false;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && defaultPort(a) == defaultPort(b);
}

void HttpClient::close() {
    if (m_closed)
        return;
    // Set before the aborts, since these can resume callers that call close or send again.
    m_closed = true;
    // A copy, because a resumed runHop removes its reply from m_open, which must not change while
    // it is being walked.
    const auto open = m_open.values();
    for (QNetworkReply* reply : open)
        reply->abort();
    m_open.clear();
    m_nam->clearConnectionCache();
}

// The parameters are taken by value so that the coroutine keeps its own copies across its waits.
QCoro::Task<HttpClient::Hop> HttpClient::runHop(QByteArray method, QUrl url, HttpHeaders headers,
                                                std::optional<QByteArray> body, qint64 maxBodyBytes) {
    {
        QPointer<HttpClient> alive(this);
        co_await tls_trust::ready();
        if (!alive)
            throw HttpError(HttpError::Kind::Socket, QStringLiteral("client closed"));
    }
    QNetworkRequest request(url);
    // Manual redirects hand each 3xx answer to send, which checks the next address before anything
    // goes there.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Copied anew for each hop, after the wait above, so the process-wide default counts as it
    // stands then.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (m_options.caCertificates)
        ssl.setCaCertificates(*m_options.caCertificates);
    request.setSslConfiguration(ssl);
    if (!m_options.userAgent.isEmpty())
        request.setRawHeader("User-Agent", m_options.userAgent);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);

    QNetworkReply* raw = nullptr;
    if (method == "GET" && !body)
        raw = m_nam->get(request);
    else if (body)
        raw = m_nam->sendCustomRequest(request, method, *body);
    else
        raw = m_nam->sendCustomRequest(request, method);
    // Releases the reply on every way out, the throws below included.
    std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);
    m_open.insert(raw);
    // The watch is attached before control returns to the event loop, so it misses no signal and
    // its connect wait starts with the request.
    const ReplyWatch* watch = watchReply(raw, m_options.timeouts, maxBodyBytes);
    QPointer<HttpClient> self(this);

    co_await raw;

    // Nothing after this line uses a member, so the rest also works without the client.
    if (self)
        m_open.remove(raw);
    // Tested before the general errors, because the abort for size would otherwise look like a
    // cancelled connection. The second test covers bytes that no signal has checked.
    if (watch->wasTooLarge() || raw->bytesAvailable() > maxBodyBytes)
        throw tooLargeError(maxBodyBytes);
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 404 carries both an error and a status and passes as an answer. A time-out fails even if
    // the status had already arrived.
    if (watch->timedOut() ||
        (raw->error() != QNetworkReply::NoError && !(isStatusError(raw->error()) && status.isValid())))
        throw transportError(raw, watch);
    if (!status.isValid())
        throw HttpError(HttpError::Kind::Protocol, QStringLiteral("answer without a status"));
    Hop hop;
    hop.status = status.toInt();
    hop.headers = raw->rawHeaderPairs();
    hop.body = raw->readAll();
    co_return hop;
}

QCoro::Task<HttpAnswer> HttpClient::send(HttpRequest request) {
    QByteArray method = request.method;
    QUrl url = request.url;
    std::optional<QByteArray> body = request.body;
    for (int hop = 0;; ++hop) {
        // With maxHops 10, hops 0 to 9 are sent and a tenth redirect ends here.
        if (hop >= m_options.maxHops)
            throw HttpError(HttpError::Kind::TooManyRedirects, QStringLiteral("too many redirects"));
        if (m_closed)
            throw HttpError(HttpError::Kind::Socket, QStringLiteral("the client is closed"));
        // Inside the loop, so a redirect to plain http is refused before anything is sent to it.
        if (!url.isValid() || url.scheme() != u"https")
            throw HttpError(HttpError::Kind::InsecureUrl, QStringLiteral("not an https address"));

        // Decided anew for each hop and used twice: for sending the cookies and for storing those
        // of the answer.
        const bool cookieHop = !m_options.cookieOrigin.isEmpty() && sameOrigin(url, m_options.cookieOrigin);
        // Starts from the request's own headers each time, so an earlier hop's Cookie or body
        // headers are not carried over.
        HttpHeaders headers = request.headers;
        if (cookieHop && !m_jar.isEmpty())
            headers.emplaceBack(QByteArray("Cookie"), QByteArray(m_jar.header()));
        if (body) {
            if (request.originHeader)
                headers.emplaceBack(QByteArray("Origin"),
                                    QByteArray((url.scheme() + QStringLiteral("://") + url.host()).toUtf8()));
            headers.append(request.bodyHeaders);
        }

        QPointer<HttpClient> self(this);
        auto pending = runHop(method, url, headers, body, request.maxBodyBytes);
        const Hop answer = co_await std::move(pending);
        if (!self)
            throw HttpError(HttpError::Kind::Socket, QStringLiteral("the client is gone"));

        QByteArray location;
        int locations = 0;
        for (const auto& [name, value] : answer.headers) {
            // Stored before the redirect is followed, so a cookie set by a 302 already goes with
            // the next hop to that origin. Qt joins repeated set-cookie headers with line breaks,
            // which applyHeader splits.
            if (cookieHop && name.compare("set-cookie", Qt::CaseInsensitive) == 0)
                m_jar.applyHeader(value);
            if (name.compare("location", Qt::CaseInsensitive) == 0) {
                location = value;
                ++locations;
            }
        }
        // A redirect status without a location is an ordinary answer too.
        if (!isRedirectStatus(answer.status) || locations == 0)
            co_return HttpAnswer{url, answer.status, answer.headers, answer.body};
        // Qt joins repeated headers of one name with ", ", so two locations may arrive as a single
        // value.
        if (locations > 1 || location.contains(", "))
            throw HttpError(HttpError::Kind::Protocol, QStringLiteral("several location headers"));

        const QUrl relative(QString::fromUtf8(location), QUrl::StrictMode);
        const QUrl next = url.resolved(relative);
        if (!relative.isValid() || !next.isValid())
            throw HttpError(HttpError::Kind::InvalidUrl, QStringLiteral("invalid redirect location"));
        // After 301, 302 or 303 a POST goes on as a GET without its form; 307 and 308 repeat
        // method and body.
        if (answer.status != 307 && answer.status != 308) {
            method = "GET";
            body.reset();
        }
        // A hop to another origin takes neither the cookies nor the form along.
        if (!sameOrigin(next, url) && body) {
            // Matters for 307 and 308 only, as the other statuses have already dropped the body.
            method = "GET";
            body.reset();
        }
        url = next;
    }
}

} // namespace zv
