#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace zv {

struct BackendUser {
    QString id;
    QString email;
    QJsonObject userMetadata;
    QJsonObject raw; // the server's whole user object, kept for the stored session

    static BackendUser fromJson(const QJsonObject& json);
};

// One signed-in session. Its text form (toText) is what the session store keeps.
struct BackendSession {
    QString accessToken;
    QString refreshToken;
    QString tokenType;
    qint64 expiresIn = 0;
    qint64 expiresAt = 0; // seconds since the epoch
    BackendUser user;

    bool isExpiringWithin(qint64 marginSeconds, qint64 nowSeconds) const;

    // Builds a session from a token answer or a stored text; none when the
    // tokens or the user id are missing. A missing expires_at is derived from
    // expires_in and now.
    static std::optional<BackendSession> fromJson(const QJsonObject& json, qint64 nowSeconds);
    static std::optional<BackendSession> fromText(const QString& text, qint64 nowSeconds);
    QJsonObject toJson() const;
    QString toText() const;
};

} // namespace zv
