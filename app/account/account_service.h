#pragma once

#include "account/announcement.h"
#include "account/profile.h"
#include "core/errors/app_error.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>

namespace zv {

class BackendClient;

// Version of the legal texts a consent refers to.
inline const QString kLegalTextsVersion = QStringLiteral("2026-11-19");

namespace account_text {
inline const QString noConnection = QStringLiteral("İnternet bağlantısı yok.");
inline const QString badCredentials = QStringLiteral("Kullanıcı adı veya şifre hatalı.");
inline const QString usernameTaken = QStringLiteral("Bu kullanıcı adı alınmış.");
inline const QString weakPassword = QStringLiteral("Şifre çok zayıf. En az 6 karakter kullan.");
inline const QString samePassword = QStringLiteral("Yeni şifre eskisiyle aynı olamaz.");
inline const QString tooManyTries = QStringLiteral("Çok fazla deneme yapıldı, biraz bekle.");
inline const QString notConfirmed = QStringLiteral("Hesap henüz onaylanmamış.");
inline const QString signInErrorPrefix = QStringLiteral("Giriş hatası: ");
inline const QString timedOut = QStringLiteral("Sunucu yanıt vermedi, tekrar dene.");
inline const QString unreachablePrefix = QStringLiteral("Sunucuya ulaşılamadı: ");
inline const QString signInFirst = QStringLiteral("Önce giriş yap.");
inline const QString wrongCurrentPassword = QStringLiteral("Mevcut şifre yanlış.");
inline const QString profileUnreadable = QStringLiteral("Profil okunamadı.");
} // namespace account_text

// The values of one sign-up, as the form has them.
struct SignUpRequest {
    QString username;
    QString password;
    QString firstName;
    QString lastName;
    QString department;
    QString faculty;
    bool aiConsent = false;
};

// Rethrows the failure as the AppError the screens show (see run()).
[[noreturn]] void rethrowAsAppError(std::exception_ptr failure);

// The user's backend account: sign-in, sign-up, sign-out, own profile,
// password, AI consent, feature flags. Every operation but the flag read
// runs inside run() and fails only with AppError.
class AccountService : public QObject {
    Q_OBJECT
public:
    AccountService(BackendClient& client, QString loginEmailDomain, QObject* parent = nullptr);

    // Awaits the operation; maps every failure to an AppError.
    template <typename T> static QCoro::Task<T> run(QCoro::Task<T> operation) {
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(operation);
                co_return;
            } else {
                co_return co_await std::move(operation);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        rethrowAsAppError(failure);
    }

    std::optional<QString> currentUserId() const;
    QCoro::Task<void> signIn(QString username, QString password);
    QCoro::Task<void> signUp(SignUpRequest request);
    QCoro::Task<void> signOut();
    virtual ~AccountService() = default;
    QCoro::Task<std::optional<Profile>> fetchProfile(QString userId) {
        return fetchProfileImpl(std::move(userId));
    }
    QCoro::Task<QList<Announcement>> fetchAnnouncements() { return fetchAnnouncementsImpl(); }
    QCoro::Task<void> changePassword(QString currentPassword, QString newPassword);
    QCoro::Task<void> requestPasswordReset(QString username, QString contact);
    QCoro::Task<void> updateAiConsent(bool granted);
    // consent_ai of the signed-in user's metadata; none when signed out, absent or not a bool.
    std::optional<bool> aiConsentGranted() const;
    // True only when the app_flags row exists and is enabled; never fails.
    QCoro::Task<bool> featureFlag(QString key);

    QString loginEmail(const QString& username) const { return loginEmail(username, m_domain); }
    static QString loginEmail(const QString& username, const QString& domain);
    static QJsonObject consentMetadata(bool aiConsent, std::optional<bool> transferConsent = std::nullopt,
                                       const QDateTime& nowUtc = QDateTime::currentDateTimeUtc());

protected:
    // Overridable so tests can inject failures no backend answer produces.
    virtual QCoro::Task<std::optional<Profile>> fetchProfileImpl(QString userId);
    virtual QCoro::Task<QList<Announcement>> fetchAnnouncementsImpl();

Q_SIGNALS:
    // Signed in, signed out, user updated or initial session.
    void authEvent();

private:
    QCoro::Task<void> signInBody(QString username, QString password);
    QCoro::Task<void> signUpBody(SignUpRequest request);
    QCoro::Task<void> signOutBody();
    QCoro::Task<std::optional<Profile>> fetchProfileBody(QString userId);
    QCoro::Task<QList<Announcement>> fetchAnnouncementsBody();
    QCoro::Task<void> changePasswordBody(QString currentPassword, QString newPassword);
    QCoro::Task<void> requestPasswordResetBody(QString username, QString contact);
    QCoro::Task<void> updateAiConsentBody(bool granted);

    BackendClient& m_client;
    QString m_domain;
};

} // namespace zv
