/*
 * Turns the JSON of a signed-in session into a BackendSession and back. Text goes through
 * fromText, which parses it and hands the object to fromJson, where the user part is read and
 * incomplete sessions are turned down; toText runs the same way backwards through toJson. The
 * current time is passed in by the caller, so nothing here reads a clock.
 */
#include "platform/backend/session.h"

#include <QJsonDocument>

namespace zv {

BackendUser BackendUser::fromJson(const QJsonObject& json) {
    BackendUser user;
    user.id = json.value(QLatin1String("id")).toString();
    user.email = json.value(QLatin1String("email")).toString();
    user.userMetadata = json.value(QLatin1String("user_metadata")).toObject();
    user.raw = json;
    return user;
}

bool BackendSession::isExpiringWithin(qint64 marginSeconds, qint64 nowSeconds) const {
    // An expiresAt of 0 means the expiry is unknown and answers false. With expiresAt 1000 and a
    // margin of 60, the answer turns true at 940.
    return expiresAt > 0 && expiresAt - marginSeconds <= nowSeconds;
}

std::optional<BackendSession> BackendSession::fromJson(const QJsonObject& json, qint64 nowSeconds) {
    BackendSession s;
    s.accessToken = json.value(QLatin1String("access_token")).toString();
    s.refreshToken = json.value(QLatin1String("refresh_token")).toString();
    s.tokenType = json.value(QLatin1String("token_type")).toString(QStringLiteral("bearer"));
    s.expiresIn = json.value(QLatin1String("expires_in")).toInteger();
    s.expiresAt = json.value(QLatin1String("expires_at")).toInteger();
    // A positive expires_at wins, so reading a stored session later does not prolong it. Otherwise
    // now 1000 and expires_in 3600 give 4600.
    if (s.expiresAt <= 0 && s.expiresIn > 0)
        s.expiresAt = nowSeconds + s.expiresIn;
    s.user = BackendUser::fromJson(json.value(QLatin1String("user")).toObject());
    if (s.accessToken.isEmpty() || s.refreshToken.isEmpty() || s.user.id.isEmpty())
        return std::nullopt;
    return s;
}

std::optional<BackendSession> BackendSession::fromText(const QString& text, qint64 nowSeconds) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return fromJson(doc.object(), nowSeconds);
}

QJsonObject BackendSession::toJson() const {
    QJsonObject json;
    json.insert(QLatin1String("access_token"), accessToken);
    json.insert(QLatin1String("refresh_token"), refreshToken);
    json.insert(QLatin1String("token_type"), tokenType);
    json.insert(QLatin1String("expires_in"), expiresIn);
    json.insert(QLatin1String("expires_at"), expiresAt);
    // The user is written from raw, so changes made to id, email or userMetadata after parsing do
    // not reach the stored text.
    json.insert(QLatin1String("user"), user.raw);
    return json;
}

QString BackendSession::toText() const {
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

} // namespace zv
