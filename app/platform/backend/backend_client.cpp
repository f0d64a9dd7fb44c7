/*
 * Holds the signed-in session and sends REST, auth, storage and edge function calls with the
 * matching key and token. Non-auth requests first wait for TLS trust and a fresh enough session,
 * then take the token that is current at that moment. Auth calls skip the freshness step, because
 * the renewal itself runs through them. Sign-in, renewal, user updates and sign-out go through
 * setSession or clearSession, which change the session in memory, the timer and realtime first,
 * then storage, and emit authStateChanged last. initialize restores the stored session at start
 * and ends with the InitialSession event.
 */
#include "platform/backend/backend_client.h"

#include "platform/backend/http_transport.h"
#include "platform/backend/realtime.h"
#include "platform/base/debug_line.h"
#include "platform/tls/tls_trust.h"

#include <QCoroSignal>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace zv {

using backend_detail::HttpResponse;

// The switch has no default, so compilers that check enum switches can point out a newly added
// event. A value outside the enum gives a null string.
QString authEventName(AuthEvent event) {
    switch (event) {
    case AuthEvent::InitialSession:
        return QStringLiteral("INITIAL_SESSION");
    case AuthEvent::SignedIn:
        return QStringLiteral("SIGNED_IN");
    case AuthEvent::SignedOut:
        return QStringLiteral("SIGNED_OUT");
    case AuthEvent::TokenRefreshed:
        return QStringLiteral("TOKEN_REFRESHED");
    case AuthEvent::UserUpdated:
        return QStringLiteral("USER_UPDATED");
    }
    return {};
}

namespace {

// A body that is no JSON object, such as an HTML error page, gives an empty object, so callers can
// look up keys without checking first.
QJsonObject jsonObject(const QByteArray& body) {
    return backend_detail::parseJsonValue(body).toObject();
}

// Auth error answers name their text and code under several keys.
AuthApiError authError(const HttpResponse& r) {
    // The text is the first non-empty one of the three keys, then the raw body if it held no
    // object, then "error", and last the status. An empty body with status 502 therefore reads
    // "HTTP 502".
    const QJsonObject o = jsonObject(r.body);
    QString message;
    for (const char* key : {"msg", "message", "error_description"}) {
        message = o.value(QLatin1String(key)).toString();
        if (!message.isEmpty())
            break;
    }
    if (message.isEmpty())
        message = o.isEmpty() ? QString::fromUtf8(r.body) : o.value(QLatin1String("error")).toString();
    if (message.isEmpty())
        message = QStringLiteral("HTTP %1").arg(r.status);
    QString code = o.value(QLatin1String("error_code")).toString();
    if (code.isEmpty())
        code = o.value(QLatin1String("code")).toString(); // a number there is the status, not a code
    return AuthApiError(message, r.status, code);
}

// Logs the type of the error but not its message, which for auth errors can be the server's raw
// answer.
void logFailure(const QString& what, std::exception_ptr error) {
    debugLine(QStringLiteral("%1 (%2)").arg(what, errorTypeName(error)));
}

} // namespace

// The storage pointer is used without a null check later on, so it must be valid before initialize
// runs. The network manager and the realtime client are created with this object as parent.
BackendClient::BackendClient(BackendConfig config, BackendSessionStorage* storage, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_storage(storage),
      m_nam(new QNetworkAccessManager(this)), m_realtime(new RealtimeClient(this)) {
    // One shot per session: each new session computes its own due time in scheduleAutoRefresh.
    m_autoRefresh.setSingleShot(true);
    connect(&m_autoRefresh, &QTimer::timeout, this, &BackendClient::onAutoRefresh);
}

BackendClient::~BackendClient() = default;

qint64 BackendClient::nowSeconds() const {
    return QDateTime::currentSecsSinceEpoch();
}

std::optional<QString> BackendClient::currentUserId() const {
    if (!m_session)
        return std::nullopt;
    return m_session->user.id;
}

// The token realtime should use now. Signed out, that is the publishable key, except that a
// new-kind key gives an empty string. A session change calls pushAccessToken after m_session is
// set, so the value read here is already the new one.
QString BackendClient::realtimeAccessToken() const {
    if (m_session)
        return m_session->accessToken;
    return isNewKindApiKey(m_config.publishableKey) ? QString() : m_config.publishableKey;
}

// ---------------------------------------------------------------- requests

QByteArray BackendClient::authorizationFor(Service service) const {
    // A session's token goes first. Without one, the publishable key serves as bearer, but
    // function calls with a new-kind key get an empty result, which makes prepareRequest leave the
    // header out.
    if (m_session)
        return "Bearer " + m_session->accessToken.toUtf8();
    if (service == Service::Functions && isNewKindApiKey(m_config.publishableKey))
        return {};
    return "Bearer " + m_config.publishableKey.toUtf8();
}

// Arguments are taken by value here and in the other coroutines: the coroutine frame keeps its own
// copies, while references could dangle after the first wait.
QCoro::Task<QNetworkRequest> BackendClient::prepareRequest(Service service, QString pathAndQuery,
                                                           QList<QPair<QByteArray, QByteArray>> headers) {
    if (!m_config.isValid())
        throw BackendNotConfiguredError();
    // The client may be destroyed while the coroutine waits. The QPointer turns null then, so it
    // is checked after a wait before members are touched again.
    QPointer<BackendClient> self(this);
    co_await tls_trust::ready();
    if (!self)
        throw BackendNetworkError(QStringLiteral("Backend client is gone"));
    // Auth calls must not renew the session here. The renewal is itself an auth call, so it would
    // find m_refreshing set and wait for a refreshSettled that only its own end can emit. Auth
    // callers that need a fresh token, such as updateUser, call ensureFreshSession themselves.
    if (service != Service::Auth) {
        co_await ensureFreshSession();
        if (!self)
            throw BackendNetworkError(QStringLiteral("Backend client is gone"));
    }
    QUrl base;
    switch (service) {
    case Service::Rest:
        base = m_config.restUrl();
        break;
    case Service::Auth:
        base = m_config.authUrl();
        break;
    case Service::Storage:
        base = m_config.storageUrl();
        break;
    case Service::Functions:
        base = m_config.functionsUrl();
        break;
    }
    // The path must arrive percent-encoded: strict mode does not repair bad characters but yields
    // an invalid URL.
    const QUrl url = QUrl::fromEncoded(base.toEncoded() + pathAndQuery.toUtf8(), QUrl::StrictMode);
    QNetworkRequest req(url);
    req.setRawHeader("apikey", m_config.publishableKey.toUtf8());
    // A caller's own Authorization header, in any letter case, wins over the session's token.
    // authRequest relies on this to send the publishable key, or a token that is no longer the
    // current one.
    bool hasAuthorization = false;
    for (const auto& [name, value] : headers) {
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0)
            hasAuthorization = true;
        req.setRawHeader(name, value);
    }
    if (!hasAuthorization) {
        const QByteArray authorization = authorizationFor(service);
        if (!authorization.isEmpty())
            req.setRawHeader("Authorization", authorization);
    }
    // Qt does not follow redirects by itself, so a 3xx answer comes back to the caller, and the
    // key and token are not sent on to another address.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    co_return req;
}

QCoro::Task<HttpResponse> BackendClient::request(Service service, QByteArray verb, QString pathAndQuery,
                                                 QList<QPair<QByteArray, QByteArray>> headers,
                                                 QByteArray body,
                                                 std::optional<std::chrono::milliseconds> timeout) {
    QPointer<BackendClient> self(this);
    // A named task: GCC 12 for Windows destroys a register it never set when
    // the awaited call's own temporaries are cleaned up after a throw.
    auto prepared = prepareRequest(service, pathAndQuery, headers);
    const QNetworkRequest req = co_await std::move(prepared);
    if (!self)
        throw BackendNetworkError(QStringLiteral("Backend client is gone"));
    // Function calls alone hand the abandoned-call limit to the transport; the other services pass
    // none.
    const std::optional<std::chrono::milliseconds> keep =
        service == Service::Functions ? std::optional(m_config.abandonedFunctionLimit) : std::nullopt;
    co_return co_await backend_detail::send(m_nam, req, verb, body, timeout.value_or(m_config.requestTimeout),
                                            keep);
}

// Goes through the same preparation as request, but with the configured time-out and no way to
// override it. The upload device is a raw pointer first used after the waits, so the caller must
// keep it alive until the task ends.
QCoro::Task<HttpResponse> BackendClient::requestStreamed(Service service, QByteArray verb,
                                                         QString pathAndQuery,
                                                         QList<QPair<QByteArray, QByteArray>> headers,
                                                         QIODevice* upload, backend_detail::BodySink sink) {
    QPointer<BackendClient> self(this);
    auto prepared = prepareRequest(service, pathAndQuery, headers);
    QNetworkRequest req = co_await std::move(prepared);
    if (!self)
        throw BackendNetworkError(QStringLiteral("Backend client is gone"));
    co_return co_await backend_detail::sendStreamed(m_nam, req, verb, upload, sink, m_config.requestTimeout);
}

// Sorts failures into two kinds the callers depend on. AuthRetryableError means trouble on the way
// or a status of 500 and up, so the session may still be good; AuthApiError means the server
// answered and refused. A 503 during a renewal keeps the session, a 400 ends it.
QCoro::Task<HttpResponse> BackendClient::authRequest(QByteArray verb, QString pathAndQuery, QJsonObject body,
                                                     std::optional<QString> bearer,
                                                     std::optional<std::chrono::milliseconds> timeout) {
    QList<QPair<QByteArray, QByteArray>> headers;
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json;charset=UTF-8")));
    // Without a bearer the publishable key is sent even when a session exists, so signing in or
    // renewing does not depend on the old access token.
    headers.append(qMakePair(QByteArray("Authorization"),
                             "Bearer " + (bearer ? *bearer : m_config.publishableKey).toUtf8()));
    // A GET without a body sends nothing, while a POST with an empty object, as in signOut, still
    // sends "{}".
    const QByteArray payload =
        body.isEmpty() && verb == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    HttpResponse r;
    try {
        r = co_await request(Service::Auth, verb, pathAndQuery, headers, payload, timeout);
    } catch (const BackendNetworkError& e) {
        throw AuthRetryableError(e.message(), 0);
    }
    if (r.status >= 500)
        throw AuthRetryableError(authError(r).message(), r.status);
    if (!r.isSuccess())
        throw authError(r);
    co_return r;
}

// ---------------------------------------------------------------- session

QCoro::Task<void> BackendClient::initialize() {
    QPointer<BackendClient> self(this);
    std::optional<QString> stored;
    // Unreadable storage is no reason to stop: the start goes on signed out, and the
    // InitialSession event still comes.
    try {
        co_await m_storage->initialize();
        if (co_await m_storage->hasAccessToken())
            stored = co_await m_storage->accessToken();
    } catch (...) {
        logFailure(QStringLiteral("Oturum kaydı okunamadı"), std::current_exception());
    }
    if (!self)
        co_return;
    if (stored) {
        m_session = BackendSession::fromText(*stored, nowSeconds());
        if (!m_session)
            debugLine(QStringLiteral("Kayıtlı oturum çözümlenemedi"));
    }
    // The renewal calls runRefresh directly rather than refreshSession, so listeners get no
    // TokenRefreshed or SignedOut before InitialSession, just the one event with the final state.
    if (m_session && m_session->isExpiringWithin(m_config.refreshMargin.count(), nowSeconds())) {
        std::optional<BackendSession> renewed;
        bool refused = false;
        std::exception_ptr error;
        try {
            renewed = co_await runRefresh(m_session->refreshToken);
        } catch (const AuthApiError&) {
            refused = true;
            error = std::current_exception();
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            co_return;
        if (renewed)
            m_session = renewed;
        else
            logFailure(QStringLiteral("Kayıtlı oturum yenilenemedi"), error);
        // Only a refusal drops the session and its stored copy. After network trouble the old
        // session stays, even if expired, and scheduleAutoRefresh soon tries again.
        if (refused) {
            m_session.reset();
            try {
                co_await m_storage->removePersistedSession();
            } catch (...) {
                logFailure(QStringLiteral("Oturum kaydı silinemedi"), std::current_exception());
            }
            if (!self)
                co_return;
        }
    }
    // Written back so that storage holds the renewed tokens; a failed write is logged and the
    // session goes on in memory.
    if (m_session) {
        try {
            co_await m_storage->persistSession(m_session->toText());
        } catch (...) {
            logFailure(QStringLiteral("Oturum kaydedilemedi"), std::current_exception());
        }
        if (!self)
            co_return;
    }
    // Set before the signal, so listeners that react to InitialSession find the client initialized
    // and the timer and realtime up to date.
    m_initialized = true;
    scheduleAutoRefresh();
    m_realtime->pushAccessToken();
    Q_EMIT authStateChanged(AuthEvent::InitialSession);
}

// Memory, timer and realtime change before the first wait, so requests started while storage is
// writing already use the new token. The event follows the write, whether or not the write worked.
QCoro::Task<void> BackendClient::setSession(BackendSession session, AuthEvent event) {
    QPointer<BackendClient> self(this);
    m_session = session;
    scheduleAutoRefresh();
    m_realtime->pushAccessToken();
    try {
        co_await m_storage->persistSession(session.toText());
    } catch (...) {
        logFailure(QStringLiteral("Oturum kaydedilemedi"), std::current_exception());
    }
    if (!self)
        co_return;
    Q_EMIT authStateChanged(event);
}

// The counterpart of setSession: the token is gone from memory before storage is touched, and
// SignedOut is emitted even when deleting the stored copy failed.
QCoro::Task<void> BackendClient::clearSession() {
    QPointer<BackendClient> self(this);
    m_session.reset();
    m_autoRefresh.stop();
    m_realtime->pushAccessToken();
    try {
        co_await m_storage->removePersistedSession();
    } catch (...) {
        logFailure(QStringLiteral("Oturum kaydı silinemedi"), std::current_exception());
    }
    if (!self)
        co_return;
    Q_EMIT authStateChanged(AuthEvent::SignedOut);
}

QCoro::Task<BackendSession> BackendClient::signInWithPassword(QString email, QString password) {
    QPointer<BackendClient> self(this);
    QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    const HttpResponse r =
        co_await authRequest("POST", QStringLiteral("/token?grant_type=password"), body, std::nullopt);
    auto session = BackendSession::fromJson(jsonObject(r.body), nowSeconds());
    // A successful status without a usable session still counts as a failed sign-in; nothing is
    // stored and no event is emitted.
    if (!session)
        throw AuthApiError(QStringLiteral("The answer carried no session"), r.status, QString());
    if (!self)
        co_return *session;
    co_await setSession(*session, AuthEvent::SignedIn);
    co_return *session;
}

QCoro::Task<std::optional<BackendSession>> BackendClient::signUp(QString email, QString password,
                                                                 QJsonObject userMetadata) {
    QPointer<BackendClient> self(this);
    QJsonObject body{{QStringLiteral("email"), email},
                     {QStringLiteral("password"), password},
                     {QStringLiteral("data"), userMetadata}};
    const HttpResponse r = co_await authRequest("POST", QStringLiteral("/signup"), body, std::nullopt);
    const QJsonObject answer = jsonObject(r.body);
    std::optional<BackendSession> session;
    // An account can be created without being signed in. The answer then has no access_token, the
    // result is empty, and the current session stays as it was.
    if (answer.contains(QLatin1String("access_token")))
        session = BackendSession::fromJson(answer, nowSeconds());
    if (session && self)
        co_await setSession(*session, AuthEvent::SignedIn);
    co_return session;
}

QCoro::Task<void> BackendClient::signOut(std::optional<std::chrono::milliseconds> revokeTimeout) {
    QPointer<BackendClient> self(this);
    // Copied before clearSession drops it, since the server call below needs the old token as its
    // bearer.
    const std::optional<QString> token =
        m_session ? std::optional<QString>(m_session->accessToken) : std::nullopt;
    // Signing out locally comes first, so the user is signed out at once and stays so whatever the
    // server answers.
    co_await clearSession();
    if (!token || !self)
        co_return;
    try {
        co_await authRequest("POST", QStringLiteral("/logout?scope=local"), QJsonObject(), token,
                             revokeTimeout);
    } catch (const AuthApiError& e) {
        // These statuses count as done: the server no longer accepts or knows the session. Other
        // refusals, such as a 400, reach the caller, though the local session is already gone.
        // Network trouble and time-outs are swallowed below.
        if (e.status() != 401 && e.status() != 403 && e.status() != 404)
            throw;
    } catch (const AuthRetryableError&) {
    } catch (const BackendTimeoutError&) {
    }
}

QCoro::Task<BackendUser> BackendClient::updateUser(QJsonObject attributes) {
    QPointer<BackendClient> self(this);
    co_await ensureFreshSession();
    if (!self || !m_session)
        throw AuthSessionMissingError();
    const QString userId = m_session->user.id;
    const HttpResponse r =
        co_await authRequest("PUT", QStringLiteral("/user"), attributes, m_session->accessToken);
    BackendUser user = BackendUser::fromJson(jsonObject(r.body));
    if (!self)
        co_return user;
    // The session may have changed during the request. The new user data is kept only if the same
    // user is still signed in and the answer named a user, and it is put into a copy of the
    // current session, so tokens renewed meanwhile are not overwritten by older ones.
    if (m_session && m_session->user.id == userId && !user.id.isEmpty()) {
        BackendSession updated = *m_session;
        updated.user = user;
        co_await setSession(updated, AuthEvent::UserUpdated);
    }
    co_return user;
}

QCoro::Task<BackendSession> BackendClient::runRefresh(QString refreshToken) {
    QJsonObject body{{QStringLiteral("refresh_token"), refreshToken}};
    const HttpResponse r =
        co_await authRequest("POST", QStringLiteral("/token?grant_type=refresh_token"), body, std::nullopt);
    auto session = BackendSession::fromJson(jsonObject(r.body), nowSeconds());
    // Thrown as retryable, not as AuthApiError, because callers take the latter as a refusal and
    // end the session.
    if (!session)
        throw AuthRetryableError(QStringLiteral("The refresh answer carried no session"), r.status);
    co_return *session;
}

// Runs one renewal at a time. The first caller does the work, and callers arriving meanwhile wait
// for refreshSettled and share its result or its error, so the same refresh token is not sent
// twice in parallel.
QCoro::Task<BackendSession> BackendClient::refreshSession() {
    QPointer<BackendClient> self(this);
    if (m_refreshing) {
        co_await qCoro(this, &BackendClient::refreshSettled);
        if (!self)
            throw AuthSessionMissingError();
        // The error is checked first, because the shared result is empty whenever an error is set.
        if (m_refreshError)
            std::rethrow_exception(m_refreshError);
        // Every waiter gets its own copy: co_return of a member lvalue would move it out.
        const BackendSession shared = *m_refreshResult;
        co_return shared;
    }
    if (!m_session)
        throw AuthSessionMissingError();
    m_refreshing = true;
    // Remembered to tell after the wait whether m_session is still the session this renewal was
    // for.
    const QString usedToken = m_session->refreshToken;
    std::optional<BackendSession> renewed;
    std::exception_ptr error;
    bool refused = false;
    try {
        renewed = co_await runRefresh(usedToken);
    } catch (const AuthApiError&) {
        refused = true;
        error = std::current_exception();
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        throw AuthSessionMissingError();
    // A sign-out or another sign-in meanwhile wins over this answer.
    const bool sameSession = m_session && m_session->refreshToken == usedToken;
    if (renewed && sameSession) {
        co_await setSession(*renewed, AuthEvent::TokenRefreshed);
    } else if (renewed) {
        // The new tokens belong to a session that is no longer current, so they are dropped, and
        // this caller and the waiters get an error instead.
        error = std::make_exception_ptr(AuthSessionMissingError());
        renewed.reset();
    } else {
        logFailure(QStringLiteral("Oturum yenilenemedi"), error);
        // A refusal ends only the session it was meant for; one signed in meanwhile is left alone.
        if (refused && sameSession)
            co_await clearSession();
    }
    if (!self)
        throw AuthSessionMissingError();
    // The flag, result and error are set before the signal, since waiters read them as soon as it
    // resumes them.
    m_refreshing = false;
    m_refreshResult = renewed;
    m_refreshError = error;
    Q_EMIT refreshSettled();
    if (error)
        std::rethrow_exception(error);
    co_return *renewed;
}

// Does not throw for a failed renewal. Callers that cannot work without a session check m_session
// afterwards, as updateUser does.
QCoro::Task<void> BackendClient::ensureFreshSession() {
    if (!m_session || !m_session->isExpiringWithin(m_config.refreshMargin.count(), nowSeconds()))
        co_return;
    try {
        co_await refreshSession();
    } catch (...) {
        // The request goes on with what is left: the old token, or the key
        // when the refresh was refused and signed out.
    }
}

void BackendClient::scheduleAutoRefresh() {
    m_autoRefresh.stop();
    // Without an expiry time there is nothing to count from, so no timer runs.
    if (!m_session || m_session->expiresAt <= 0)
        return;
    const qint64 remaining = m_session->expiresAt - nowSeconds();
    // With a margin of 60 s, a token with 3600 s left is renewed after 3540 s. One with 40 s left
    // gives -20, so half its remaining life is used: 20 s. An expired one gives the minimum of 1
    // s.
    qint64 due = remaining - m_config.refreshMargin.count();
    // Tokens that live shorter than the margin would otherwise be renewed in a tight loop.
    if (due < 1)
        due = std::max<qint64>(remaining / 2, 1);
    m_autoRefresh.start(std::chrono::seconds(due));
}

// Success needs no step here, because setSession has already started the timer for the new token.
// After a refusal m_session is empty, so nothing is retried. An active timer belongs to a session
// set meanwhile and is left as it is.
QCoro::Task<void> BackendClient::runAutoRefresh() {
    QPointer<BackendClient> self(this);
    bool failed = false;
    try {
        co_await refreshSession();
    } catch (...) {
        failed = true;
    }
    // Network trouble keeps the session: try again a little later.
    if (self && failed && m_session && !m_autoRefresh.isActive())
        m_autoRefresh.start(std::chrono::seconds(10));
}

void BackendClient::onAutoRefresh() {
    // Nobody waits for this task; runAutoRefresh catches what refreshSession throws.
    if (m_session && !m_refreshing)
        runAutoRefresh();
}

// ---------------------------------------------------------------- data

RestQuery BackendClient::from(const QString& table) {
    return RestQuery(this, table);
}

// The function name takes the table's place in the query, and the arguments travel as the inserted
// object.
QCoro::Task<QJsonValue> BackendClient::rpc(QString name, QJsonObject args) {
    RestQuery query(this, name, true);
    query.insert(args);
    return query.execute();
}

namespace {
// An empty body becomes JSON null. A body marked as JSON that does not parse falls through and is
// returned as plain text, so the answer is not lost.
QJsonValue decodeBody(const HttpResponse& r) {
    if (r.body.isEmpty())
        return QJsonValue(QJsonValue::Null);
    if (r.isJson()) {
        const QJsonValue v = backend_detail::parseJsonValue(r.body);
        if (!v.isUndefined())
            return v;
    }
    return QJsonValue(QString::fromUtf8(r.body));
}

QCoro::Task<QJsonValue> runFunction(BackendClient* client, QString name, QByteArray payload,
                                    std::optional<std::chrono::milliseconds> timeout) {
    QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
    // The name is percent-encoded because prepareRequest parses the URL strictly; "a b" becomes
    // "/a%20b", and a slash in a name becomes "%2F" instead of starting a new path segment.
    const HttpResponse r = co_await client->request(
        BackendClient::Service::Functions, "POST",
        QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(name)), headers, payload, timeout);
    const QJsonValue decoded = decodeBody(r);
    // Checked before the status, so an answer marked by the relay counts as a relay error whatever
    // its status is. Both errors carry the decoded body for the caller to read.
    if (r.header("x-relay-error").toLower() == "true")
        throw FunctionRelayError(QStringLiteral("Relay Error invoking the Edge Function"), r.status, decoded);
    if (!r.isSuccess())
        throw FunctionError(QStringLiteral("Edge Function returned a non-2xx status code"), r.status,
                            decoded);
    co_return decoded;
}
} // namespace

QCoro::Task<QJsonValue> BackendClient::invokeFunction(QString name, QJsonValue body,
                                                      std::optional<std::chrono::milliseconds> timeout) {
    QByteArray payload;
    if (body.isObject())
        payload = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else // arrays and scalars: write them inside a list and take the list apart
        payload = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return runFunction(this, std::move(name), std::move(payload), timeout);
}

StorageBucket BackendClient::storage(const QString& bucket) {
    return StorageBucket(this, bucket);
}

RealtimeChannel* BackendClient::channel(const QString& name) {
    return m_realtime->channel(name);
}

void BackendClient::removeChannel(RealtimeChannel* channel) {
    m_realtime->removeChannel(channel);
}

} // namespace zv
