/*
 * Loads the certificates the portal client trusts, encodes form fields, sends requests and turns
 * transport failures into texts for the user. The trust anchors come first: oisTrustContext()
 * reads them on a worker thread, and the client's constructor takes them together with the
 * timeouts and the cookie origin. After that each request goes through send(), which adds the
 * headers and waits for the answer. An error status or a landing on the login page is no failure
 * to send(), so a caller passes the response to checkOisResponse() to have those turned into
 * errors.
 */
#include "portal/ois_http_client.h"

#include "core/errors/app_error.h"

#include "zelvora/build_config.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFile>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

namespace zv {

QUrl oisDefaultBaseUrl() {
    return QUrl(QStringLiteral("https://") + QString::fromUtf8(build::portalHost));
}

// Relative to the executable and not to the working directory; needs a live QCoreApplication.
QString defaultAssetsDir() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets");
}

namespace {

QList<QSslCertificate> readPem(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw CertificateAssetError(QStringLiteral("Unable to load asset %1: %2").arg(path, f.errorString()));
    const QList<QSslCertificate> certs = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
    // fromData() reports text without a usable certificate by an empty list, not by an error, so
    // this check is what notices a damaged asset.
    if (certs.isEmpty())
        throw CertificateAssetError(QStringLiteral("No certificate in asset %1").arg(path));
    return certs;
}

} // namespace

OisTrustContext loadOisTrustContext(const QString& assetsDir) {
    const QString dir = assetsDir.isEmpty() ? defaultAssetsDir() : assetsDir;
    OisTrustContext trust;
    // The assets extend the platform's roots and do not replace them. If either one fails, the
    // exception leaves no half-filled context behind.
    trust.anchors = QSslConfiguration::systemCaCertificates();
    trust.anchors += readPem(dir + QStringLiteral("/certs/cacert.pem"));
    trust.anchors += readPem(dir + QStringLiteral("/certs/ois_intermediate.pem"));
    return trust;
}

namespace {
// QtConcurrent would wrap our exception into its own: carry it back as it is.
struct TrustLoad {
    // Empty when error is set, so error has to be looked at first.
    OisTrustContext trust;
    std::exception_ptr error;
};

// Runs on the worker thread and returns a failure as data; oisTrustContext() throws it again on
// the awaiting side.
TrustLoad loadTrustCatching(const QString& assetsDir) {
    try {
        return TrustLoad{loadOisTrustContext(assetsDir), nullptr};
    } catch (...) {
        return TrustLoad{{}, std::current_exception()};
    }
}
} // namespace

QCoro::Task<OisTrustContext> oisTrustContext(QString assetsDir) {
    // Reading and parsing the bundle takes a while: keep it off the UI thread.
    auto future = QtConcurrent::run(&loadTrustCatching, assetsDir);
    const TrustLoad loaded = co_await future;
    if (loaded.error)
        std::rethrow_exception(loaded.error);
    co_return loaded.trust;
}

// Changes the first field of that name: setting b to 9 in a=1, b=2, c=3 gives a=1, b=9, c=3.
void setFormField(OisForm& form, const QString& name, const QString& value) {
    for (auto& field : form) {
        if (field.first == name) {
            field.second = value;
            return;
        }
    }
    form.append({name, value});
}

namespace {

// Works on UTF-8 bytes, so one letter can give several escapes: Ş is C5 9E and becomes %C5%9E.
void encodeComponent(const QString& text, QByteArray& out) {
    static const char hex[] = "0123456789ABCDEF";
    for (const char c : text.toUtf8()) {
        // Where char is signed, 0xC5 would be negative and the shift below would index before the
        // table.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
            b == '.' || b == '_' || b == '~') {
            out.append(char(b));
        } else if (b == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[b >> 4]);
            out.append(hex[b & 0xF]);
        }
    }
}

} // namespace

QByteArray encodeForm(const OisForm& form) {
    QByteArray out;
    for (const auto& [name, value] : form) {
        if (!out.isEmpty())
            out.append('&');
        encodeComponent(name, out);
        // An empty value leaves out the equals sign too: a=1 and an empty b give a=1&b.
        if (!value.isEmpty()) {
            out.append('=');
            encodeComponent(value, out);
        }
    }
    return out;
}

QString OisResponse::text() const {
    return QString::fromUtf8(body);
}

void checkOisResponse(const OisResponse& response) {
    // Tested before the status, so a closed session is reported as such whatever status the login
    // page came with.
    if (response.url.path().contains(QStringLiteral("/auth/login")))
        throw AppError(ois_text::sessionExpired);
    if (response.status >= 400)
        throw AppError(QStringLiteral("OİS hata verdi (HTTP %1).").arg(response.status));
}

OisHttpClient::OisHttpClient(const OisTrustContext& trust, QUrl baseUrl, HttpTimeouts timeouts)
    : m_base(std::move(baseUrl)) {
    HttpClientOptions options;
    options.caCertificates = trust.anchors;
    options.timeouts = timeouts;
    options.userAgent = userAgent;
    options.maxHops = 10;
    // Ties the cookie jar to the portal's origin, so a request to another host goes out without
    // the session's cookies.
    options.cookieOrigin = m_base;
    m_http = new HttpClient(std::move(options));
}

OisHttpClient::~OisHttpClient() {
    // Aborting comes first, so nothing keeps running while the object waits for the event loop to
    // delete it.
    m_http->close();
    // A request may still be unwinding inside the client: let it go later.
    m_http->deleteLater();
}

void OisHttpClient::close() {
    m_http->close();
}

namespace {

AppError mapTransport(const HttpError& e, qint64 maxBodyBytes) {
    switch (e.kind()) {
    case HttpError::Kind::TooLarge:
        // Integer division to whole MB: the file bound of 64 * 1024 * 1024 bytes shows as 64.
        return AppError(ois_text::tooLarge.arg(maxBodyBytes / (1024 * 1024)));
    case HttpError::Kind::Tls:
        return AppError(ois_text::certificate);
    case HttpError::Kind::Socket:
    case HttpError::Kind::InsecureUrl:
        return AppError(ois_text::cannotConnect);
    case HttpError::Kind::Timeout:
        return AppError(ois_text::noAnswer);
    case HttpError::Kind::TooManyRedirects:
        return AppError(ois_text::tooManyRedirects);
    // Other kinds keep their own message behind the prefix. InvalidUrl does not get here, because
    // send() throws it unchanged.
    default:
        return AppError(ois_text::protocolPrefix + e.message());
    }
}

} // namespace

QCoro::Task<OisResponse> OisHttpClient::send(QString method, QUrl url, std::optional<OisForm> form,
                                             std::optional<QUrl> referer, qint64 maxBodyBytes) {
    HttpRequest request;
    request.method = method.toUtf8();
    request.url = url;
    request.maxBodyBytes = maxBodyBytes;
    request.headers.emplaceBack(QByteArray("accept-language"), QByteArray("tr-TR,tr;q=0.9"));
    // The presence of a form, not the method name, decides whether a body and its headers are set.
    if (form) {
        request.body = encodeForm(*form);
        request.originHeader = true;
        const QString ref = referer ? referer->toString() : m_base.toString() + QStringLiteral("/auth/login");
        request.bodyHeaders.emplaceBack(QByteArray("referer"), QByteArray(ref.toUtf8()));
        // Only a caller that names its page sends this header, which marks a script's background
        // request; a plain form post, such as one from the login page, goes without it.
        if (referer)
            request.bodyHeaders.emplaceBack(QByteArray("X-Requested-With"), QByteArray("XMLHttpRequest"));
        request.bodyHeaders.emplaceBack(QByteArray("content-type"),
                                        QByteArray("application/x-www-form-urlencoded"));
    }
    std::optional<HttpError> failure;
    HttpAnswer answer;
    try {
        auto pending = m_http->send(std::move(request));
        answer = co_await std::move(pending);
    } catch (const HttpError& e) {
        failure = e;
    }
    if (failure) {
        // Stays an HttpError, so code that shows AppError texts does not present a malformed
        // address as a portal failure.
        if (failure->kind() == HttpError::Kind::InvalidUrl)
            throw *failure;
        throw mapTransport(*failure, maxBodyBytes);
    }
    co_return OisResponse{answer.url, answer.status, answer.body};
}

} // namespace zv
