#pragma once

#include <QString>
#include <QUrl>

#include <chrono>

namespace zv {

// Every backend request gives up after this long.
inline constexpr std::chrono::milliseconds kBackendRequestTimeout{30'000};

struct BackendConfig {
    QUrl url;               // base of the project, e.g. https://abcd.example.co
    QString publishableKey; // sent as `apikey` with every request
    std::chrono::milliseconds requestTimeout = kBackendRequestTimeout;
    // An edge-function call is not cancelled at its time-out; its answer is
    // dropped when it comes, and the request is cut off this much later.
    std::chrono::milliseconds abandonedFunctionLimit{std::chrono::minutes(10)};
    // A session is refreshed this long before its access token expires.
    std::chrono::seconds refreshMargin{60};
    // Realtime: heartbeat period and the reconnect back-off steps (the last repeats).
    std::chrono::milliseconds heartbeatInterval{25'000};
    std::chrono::milliseconds reconnectSteps[4] = {
        std::chrono::milliseconds(1000), std::chrono::milliseconds(2000), std::chrono::milliseconds(5000),
        std::chrono::milliseconds(10000)};
    // Delay before a channel that failed or was closed by the server joins again.
    std::chrono::milliseconds rejoinDelay{1000};

    QUrl restUrl() const { return endpoint(QStringLiteral("/rest/v1")); }
    QUrl authUrl() const { return endpoint(QStringLiteral("/auth/v1")); }
    QUrl storageUrl() const { return endpoint(QStringLiteral("/storage/v1")); }
    QUrl functionsUrl() const { return endpoint(QStringLiteral("/functions/v1")); }
    QUrl realtimeUrl() const {
        QUrl u = endpoint(QStringLiteral("/realtime/v1"));
        u.setScheme(u.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
        return u;
    }
    bool isValid() const { return url.isValid() && !url.host().isEmpty() && !publishableKey.isEmpty(); }

private:
    QUrl endpoint(const QString& suffix) const {
        QUrl u = url;
        QString path = u.path();
        while (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        u.setPath(path + suffix);
        u.setQuery(QString());
        return u;
    }
};

// Keys of the new kind (publishable or secret) are not JWTs and are never sent
// as a bearer token to edge functions.
inline bool isNewKindApiKey(const QString& key) {
    return key.startsWith(QLatin1String("sb_publishable_")) || key.startsWith(QLatin1String("sb_secret_"));
}

} // namespace zv
