#pragma once

#include "platform/backend/backend_config.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/rest_query.h"
#include "platform/backend/session.h"
#include "platform/backend/session_storage.h"
#include "platform/backend/storage_bucket.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>

#include <QNetworkRequest>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class QIODevice;
class QNetworkAccessManager;

namespace zv {

class RealtimeChannel;
class RealtimeClient;

namespace backend_detail {
struct HttpResponse;
}

enum class AuthEvent { InitialSession, SignedIn, SignedOut, TokenRefreshed, UserUpdated };
QString authEventName(AuthEvent event);

// Our client of the hosted backend: the auth session, REST tables, procedures,
// edge functions, storage and realtime channels. Lives on the UI thread.
class BackendClient : public QObject {
    Q_OBJECT
public:
    BackendClient(BackendConfig config, BackendSessionStorage* storage, QObject* parent = nullptr);
    ~BackendClient() override;

    const BackendConfig& config() const { return m_config; }

    // Restores a stored session (refreshing it when it has expired), then
    // reports InitialSession. Call once before anything else.
    QCoro::Task<void> initialize();
    bool isInitialized() const { return m_initialized; }

    // --- Auth ---------------------------------------------------------------
    std::optional<BackendSession> currentSession() const { return m_session; }
    std::optional<QString> currentUserId() const;

    QCoro::Task<BackendSession> signInWithPassword(QString email, QString password);
    // Answers the session when the server opened one right away, else none
    // (e.g. confirmation required); the user was created either way.
    QCoro::Task<std::optional<BackendSession>> signUp(QString email, QString password,
                                                      QJsonObject userMetadata);
    // Local sign-out: the session is dropped and SignedOut reported first,
    // then the server is told; its refusals and network failures are ignored.
    // `revokeTimeout` bounds the server call (default: the client's own time-out).
    QCoro::Task<void> signOut(std::optional<std::chrono::milliseconds> revokeTimeout = std::nullopt);
    // Changes the signed-in user: "password", "email" and/or "data" (metadata
    // keys merged into the stored ones by the server). Reports UserUpdated.
    QCoro::Task<BackendUser> updateUser(QJsonObject attributes);
    // Renews the tokens now. One refresh runs at a time; concurrent callers
    // share its outcome. A refused refresh token signs out; network failures
    // and 5xx keep the session.
    QCoro::Task<BackendSession> refreshSession();

    // --- Data ---------------------------------------------------------------
    RestQuery from(const QString& table);
    // A procedure with named arguments; answers its decoded JSON result.
    QCoro::Task<QJsonValue> rpc(QString name, QJsonObject args = {});
    // An edge function with a JSON body; answers the decoded answer (JSON
    // when it is JSON, else its text). Non-success → FunctionError. A
    // time-out given here replaces the client's request time-out for this call.
    QCoro::Task<QJsonValue> invokeFunction(QString name, QJsonValue body = QJsonObject(),
                                           std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    StorageBucket storage(const QString& bucket);
    // A realtime channel owned by the client; subscribe() it after adding bindings.
    RealtimeChannel* channel(const QString& name);
    void removeChannel(RealtimeChannel* channel);

    // Internal plumbing shared by the request builders.
    enum class Service { Rest, Auth, Storage, Functions };
    QCoro::Task<backend_detail::HttpResponse>
    request(Service service, QByteArray verb, QString pathAndQuery,
            QList<QPair<QByteArray, QByteArray>> headers, QByteArray body,
            std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // The same for large bodies (backend_detail::sendStreamed): the upload is
    // read from the device, a success answer handed to the sink in pieces, and
    // the client's request time-out bounds the time without progress.
    QCoro::Task<backend_detail::HttpResponse> requestStreamed(Service service, QByteArray verb,
                                                              QString pathAndQuery,
                                                              QList<QPair<QByteArray, QByteArray>> headers,
                                                              QIODevice* upload,
                                                              std::function<void(QByteArrayView)> sink);
    QString realtimeAccessToken() const;

Q_SIGNALS:
    void authStateChanged(zv::AuthEvent event);

private:
    QCoro::Task<QNetworkRequest> prepareRequest(Service service, QString pathAndQuery,
                                                QList<QPair<QByteArray, QByteArray>> headers);
    QCoro::Task<void> ensureFreshSession();
    QCoro::Task<BackendSession> runRefresh(QString refreshToken);
    QCoro::Task<backend_detail::HttpResponse>
    authRequest(QByteArray verb, QString pathAndQuery, QJsonObject body, std::optional<QString> bearer,
                std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    QCoro::Task<void> setSession(BackendSession session, AuthEvent event);
    QCoro::Task<void> clearSession();
    void scheduleAutoRefresh();
    void onAutoRefresh();
    QCoro::Task<void> runAutoRefresh();
    qint64 nowSeconds() const;
    QByteArray authorizationFor(Service service) const;

    BackendConfig m_config;
    BackendSessionStorage* m_storage;
    QNetworkAccessManager* m_nam;
    RealtimeClient* m_realtime;
    std::optional<BackendSession> m_session;
    bool m_initialized = false;
    bool m_refreshing = false;
    std::exception_ptr m_refreshError;
    std::optional<BackendSession> m_refreshResult;
    QTimer m_autoRefresh;

Q_SIGNALS:
    void refreshSettled(); // internal: the single in-flight refresh ended
};

} // namespace zv
