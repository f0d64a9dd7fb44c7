#pragma once

#include "platform/base/error.h"
#include "platform/http/http_client.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <optional>

namespace zv {

// Texts of the portal's transport failures, shown unchanged.
namespace ois_text {
inline const QString sessionExpired = QStringLiteral("OİS oturumu kapanmış. Yeniden bağlan.");
inline const QString certificate = QStringLiteral(
    "OİS'in güvenlik sertifikası doğrulanamadı. Bilgisayarının saat/tarihini kontrol et; okul ağı ya da "
    "antivirüs HTTPS taraması yapıyorsa kapatmayı dene. Doğrulanmamış bağlantıdan şifre gönderilmez.");
inline const QString cannotConnect = QStringLiteral("OİS'e bağlanılamadı. İnternet bağlantını kontrol et.");
inline const QString noAnswer = QStringLiteral("OİS cevap vermedi, biraz sonra tekrar dene.");
inline const QString tooManyRedirects = QStringLiteral("OİS çok fazla yönlendirme yaptı.");
inline const QString protocolPrefix = QStringLiteral("OİS bağlantı hatası: ");
// %1: the bound in MB.
inline const QString tooLarge = QStringLiteral("OİS'ten gelen cevap %1 MB sınırını aştığı için alınmadı.");
} // namespace ois_text

// The portal's base URL: "https://" + the portal host of the build.
QUrl oisDefaultBaseUrl();

// Trusted anchors of the portal client: the platform's roots plus the two
// certificate assets.
struct OisTrustContext {
    QList<QSslCertificate> anchors;
};

// A certificate asset that could not be read or holds no certificate. No
// portal failure (so no AppError): it reaches the caller as it is.
class CertificateAssetError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("CertificateAssetError"); }
};

// Loads the assets from `assetsDir` (default: data/assets beside the executable)
// off the UI thread; a missing or unreadable asset throws CertificateAssetError.
QCoro::Task<OisTrustContext> oisTrustContext(QString assetsDir = {});
OisTrustContext loadOisTrustContext(const QString& assetsDir);
QString defaultAssetsDir();

// Insertion-ordered form fields.
using OisForm = QList<QPair<QString, QString>>;
// Sets a field; a name already present keeps its place.
void setFormField(OisForm& form, const QString& name, const QString& value);
// application/x-www-form-urlencoded with "+" for blanks and upper-case escapes.
QByteArray encodeForm(const OisForm& form);

struct OisResponse {
    QUrl url; // after every redirect
    int status = 0;
    QByteArray body;
    // UTF-8 with replacement characters; never fails.
    QString text() const;
};

// Throws the session text when the portal sent us to its login page, and the
// HTTP status text for 400 and above.
void checkOisResponse(const OisResponse& response);

// One portal session: cookie jar, manual redirects (at most ten requests),
// bounded waits, the portal trust set. Transport failures become AppError texts.
class OisHttpClient {
public:
    static inline const QByteArray userAgent =
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 "
        "Safari/537.36";

    // The most an answer may hold: a page, and a file (an attachment).
    static constexpr qint64 maxPageBytes = kDefaultMaxBodyBytes;
    static constexpr qint64 maxFileBytes = qint64(64) * 1024 * 1024;

    OisHttpClient(const OisTrustContext& trust, QUrl baseUrl, HttpTimeouts timeouts = {});
    ~OisHttpClient();
    OisHttpClient(const OisHttpClient&) = delete;
    OisHttpClient& operator=(const OisHttpClient&) = delete;

    QCoro::Task<OisResponse> send(QString method, QUrl url, std::optional<OisForm> form = std::nullopt,
                                  std::optional<QUrl> referer = std::nullopt,
                                  qint64 maxBodyBytes = maxPageBytes);
    QCoro::Task<OisResponse> get(QUrl url) { return send(QStringLiteral("GET"), std::move(url)); }
    // A GET whose answer may be a file up to maxFileBytes.
    QCoro::Task<OisResponse> getFile(QUrl url) {
        return send(QStringLiteral("GET"), std::move(url), std::nullopt, std::nullopt, maxFileBytes);
    }
    QCoro::Task<OisResponse> post(QUrl url, OisForm form, std::optional<QUrl> referer = std::nullopt) {
        return send(QStringLiteral("POST"), std::move(url), std::move(form), std::move(referer));
    }
    // Aborts open requests at once.
    void close();

    const QUrl& baseUrl() const { return m_base; }
    const CookieJar& cookies() const { return m_http->cookies(); }

private:
    QUrl m_base;
    HttpClient* m_http;
};

} // namespace zv
