/*
 * Runs the account operations against the backend client and turns their failures into texts for
 * the user. A public operation hands a private Body coroutine to run(), which awaits it and passes
 * any exception to rethrowAsAppError; featureFlag stands apart and answers false instead. The
 * session lives in the client, so the service itself holds only a reference to it and the login
 * domain. The client must therefore outlive the service.
 */
#include "account/account_service.h"

#include "account/format_error.h"
#include "platform/backend/backend_client.h"
#include "platform/base/debug_line.h"

#include <QJsonArray>

namespace zv {

void rethrowAsAppError(std::exception_ptr failure) {
    using namespace account_text;
    // Rethrowing lets the handlers pick by type, and they are tried from top to bottom. AppError
    // comes first so that a text chosen in a Body, such as wrongCurrentPassword, arrives
    // unchanged; std::exception has to stay last, or it would catch the more specific types
    // derived from it.
    try {
        std::rethrow_exception(failure);
    } catch (const AppError&) {
        throw;
    } catch (const BackendNotConfiguredError& e) {
        throw AppError(e.message());
    } catch (const AuthRetryableError&) {
        throw AppError(noConnection);
    } catch (const AuthApiError& e) {
        // Both user_already_exists and email_exists mean a taken username, as the login email is
        // built from the username. A code not listed here falls back to signInErrorPrefix plus the
        // backend's message.
        static const QHash<QString, QString> byCode = {
            {QStringLiteral("invalid_credentials"), badCredentials},
            {QStringLiteral("user_already_exists"), usernameTaken},
            {QStringLiteral("email_exists"), usernameTaken},
            {QStringLiteral("weak_password"), weakPassword},
            {QStringLiteral("same_password"), samePassword},
            {QStringLiteral("over_request_rate_limit"), tooManyTries},
            {QStringLiteral("over_email_send_rate_limit"), tooManyTries},
            {QStringLiteral("email_not_confirmed"), notConfirmed},
        };
        const auto it = byCode.constFind(e.code());
        throw AppError(it != byCode.constEnd() ? *it : signInErrorPrefix + e.message());
    } catch (const AuthSessionMissingError&) {
        // The session ran out (a refresh was refused): the user must sign in again.
        throw AppError(signInFirst);
    } catch (const PostgrestError& e) {
        throw AppError(e.message());
    } catch (const BackendNetworkError&) {
        throw AppError(noConnection);
    } catch (const BackendTimeoutError&) {
        throw AppError(timedOut);
    } catch (const std::exception& e) {
        throw AppError(unreachablePrefix + errorText(e));
    }
    // Anything that is not an exception object passes unchanged (rethrown above).
}

AccountService::AccountService(BackendClient& client, QString loginEmailDomain, QObject* parent)
    : QObject(parent), m_client(client), m_domain(std::move(loginEmailDomain)) {
    // Only these four events are passed on; other auth events of the client cause no authEvent().
    connect(&m_client, &BackendClient::authStateChanged, this, [this](AuthEvent event) {
        if (event == AuthEvent::SignedIn || event == AuthEvent::SignedOut ||
            event == AuthEvent::UserUpdated || event == AuthEvent::InitialSession)
            Q_EMIT authEvent();
    });
}

std::optional<QString> AccountService::currentUserId() const {
    return m_client.currentUserId();
}

QString AccountService::loginEmail(const QString& username, const QString& domain) {
    // QString::toLower is locale-free: "I" becomes "i", never a dotless ı.
    return username.trimmed().toLower() + QLatin1Char('@') + domain;
}

// Without a transferConsent the two transfer keys are left out entirely, so an update of the AI
// consent says nothing about the transfer. Consents recorded in one call share the same time
// stamp.
QJsonObject AccountService::consentMetadata(bool aiConsent, std::optional<bool> transferConsent,
                                            const QDateTime& nowUtc) {
    const QString stamp = nowUtc.toUTC().toString(Qt::ISODateWithMs); // ends in "Z"
    QJsonObject m{{QStringLiteral("kvkk_version"), kLegalTextsVersion}};
    if (transferConsent) {
        m.insert(QStringLiteral("consent_transfer"), *transferConsent);
        m.insert(QStringLiteral("consent_transfer_at"), stamp);
    }
    m.insert(QStringLiteral("consent_ai"), aiConsent);
    m.insert(QStringLiteral("consent_ai_at"), stamp);
    return m;
}

// Not a coroutine itself: it moves the strings into the Body, whose by-value parameters live in
// the coroutine frame. References to the caller's strings could dangle once the Body suspends.
QCoro::Task<void> AccountService::signIn(QString username, QString password) {
    return run(signInBody(std::move(username), std::move(password)));
}

QCoro::Task<void> AccountService::signInBody(QString username, QString password) {
    co_await m_client.signInWithPassword(loginEmail(username), password);
}

QCoro::Task<void> AccountService::signUp(SignUpRequest request) {
    return run(signUpBody(std::move(request)));
}

// The username is stored trimmed and in lower case, the same form loginEmail gives it, while the
// password is sent exactly as typed.
QCoro::Task<void> AccountService::signUpBody(SignUpRequest request) {
    QJsonObject data{{QStringLiteral("username"), request.username.trimmed().toLower()},
                     {QStringLiteral("first_name"), request.firstName.trimmed()},
                     {QStringLiteral("last_name"), request.lastName.trimmed()},
                     {QStringLiteral("department"), request.department.trimmed()},
                     {QStringLiteral("faculty"), request.faculty.trimmed()}};
    // A sign-up always records the transfer consent as given; only the AI consent follows the
    // form.
    const QJsonObject consents = consentMetadata(request.aiConsent, true);
    for (auto it = consents.begin(); it != consents.end(); ++it)
        data.insert(it.key(), it.value());
    co_await m_client.signUp(loginEmail(request.username), request.password, data);
}

QCoro::Task<void> AccountService::signOut() {
    return run(signOutBody());
}

QCoro::Task<void> AccountService::signOutBody() {
    co_await m_client.signOut();
}

// An override replaces the run() wrapper too, so what it throws reaches the caller unmapped.
QCoro::Task<std::optional<Profile>> AccountService::fetchProfileImpl(QString userId) {
    return run(fetchProfileBody(std::move(userId)));
}

QCoro::Task<std::optional<Profile>> AccountService::fetchProfileBody(QString userId) {
    RestQuery query = m_client.from(QStringLiteral("profiles"));
    query.select(QStringLiteral("*")).eq(QStringLiteral("id"), userId).maybeSingle();
    const QJsonValue row = co_await query.execute();
    // No row is a valid answer and gives nullopt; an unreadable row is an error instead.
    if (row.isNull())
        co_return std::nullopt;
    // The FormatError becomes an AppError here because run() passes that through unchanged, with
    // the text about the profile. The log gets only the error's type name, not the row's content.
    try {
        if (!row.isObject())
            throw FormatError(QStringLiteral("profiles row is not an object"));
        co_return Profile::fromJson(row.toObject());
    } catch (const FormatError& e) {
        // A malformed row must not take the session down with it.
        debugLine(QStringLiteral("Profil satırı okunamadı (%1)").arg(e.typeName()));
        throw AppError(account_text::profileUnreadable);
    }
}

QCoro::Task<QList<Announcement>> AccountService::fetchAnnouncementsImpl() {
    return run(fetchAnnouncementsBody());
}

QCoro::Task<QList<Announcement>> AccountService::fetchAnnouncementsBody() {
    RestQuery query = m_client.from(QStringLiteral("announcements"));
    query.select(QStringLiteral("id,title,body,created_at"))
        .eq(QStringLiteral("active"), true)
        .order(QStringLiteral("created_at"), RestOrder{false, RestOrder::Nulls::Last})
        .limit(20);
    const QJsonValue rows = co_await query.execute();
    // A row that fromJson rejects ends the whole fetch, so no partial list is returned. An answer
    // that is not an array gives an empty list.
    QList<Announcement> out;
    for (const QJsonValue& row : rows.toArray())
        out << Announcement::fromJson(row.toObject());
    co_return out;
}

QCoro::Task<void> AccountService::changePassword(QString currentPassword, QString newPassword) {
    return run(changePasswordBody(std::move(currentPassword), std::move(newPassword)));
}

// Proves the current password by signing in again with the session's email, and only then sends
// the new one. The order matters: a failed check must leave the password as it was.
QCoro::Task<void> AccountService::changePasswordBody(QString currentPassword, QString newPassword) {
    const auto session = m_client.currentSession();
    if (!session || session->user.email.isEmpty())
        throw AppError(account_text::signInFirst);
    bool wrongPassword = false;
    try {
        co_await m_client.signInWithPassword(session->user.email, currentPassword);
    } catch (const AuthApiError& e) {
        // Only invalid_credentials means a wrong current password; rate limits and other codes go
        // on to rethrowAsAppError. Left to that mapping, this code would give the sign-in text,
        // which also blames the username.
        if (e.code() != QLatin1String("invalid_credentials"))
            throw;
        wrongPassword = true;
    }
    if (wrongPassword)
        throw AppError(account_text::wrongCurrentPassword);
    QJsonObject attributes;
    attributes.insert(QStringLiteral("password"), newPassword);
    co_await m_client.updateUser(attributes);
}

QCoro::Task<void> AccountService::requestPasswordReset(QString username, QString contact) {
    return run(requestPasswordResetBody(std::move(username), std::move(contact)));
}

QCoro::Task<void> AccountService::requestPasswordResetBody(QString username, QString contact) {
    QJsonObject args;
    args.insert(QStringLiteral("p_username"), username.trimmed());
    args.insert(QStringLiteral("p_contact"), contact.trimmed());
    const QString name = QStringLiteral("request_password_reset");
    // The result is not read, so success says only that the call did not fail.
    co_await m_client.rpc(name, args);
}

QCoro::Task<void> AccountService::updateAiConsent(bool granted) {
    return run(updateAiConsentBody(granted));
}

// consentMetadata gets no transfer value here, so only the AI consent, its time and the texts'
// version are sent.
QCoro::Task<void> AccountService::updateAiConsentBody(bool granted) {
    QJsonObject attributes;
    attributes.insert(QStringLiteral("data"), consentMetadata(granted));
    co_await m_client.updateUser(attributes);
}

std::optional<bool> AccountService::aiConsentGranted() const {
    const auto session = m_client.currentSession();
    if (!session)
        return std::nullopt;
    const QJsonValue v = session->user.userMetadata.value(QLatin1String("consent_ai"));
    // An absent key must stay distinct from a refusal: toBool() alone would turn both into false.
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

// Does without run() because any failure simply means the flag is off. A missing row, or an
// `enabled` of 1 or "true" rather than a JSON true, also gives false.
QCoro::Task<bool> AccountService::featureFlag(QString key) {
    try {
        RestQuery query = m_client.from(QStringLiteral("app_flags"));
        query.select(QStringLiteral("enabled")).eq(QStringLiteral("key"), key).maybeSingle();
        const QJsonValue row = co_await query.execute();
        co_return row.isObject() && row.toObject().value(QLatin1String("enabled")) == QJsonValue(true);
    } catch (...) {
        co_return false;
    }
}

} // namespace zv
