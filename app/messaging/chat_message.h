#pragma once

#include "account/format_error.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace zv {

// One row of `messages`.
struct ChatMessage {
    qint64 id = 0;
    QString sender;
    std::optional<QString> recipient; // direct messages only
    std::optional<QString> room;      // room messages only
    QString body;
    QDateTime createdAt; // local time

    // Throws FormatError when id, sender or body are missing or mistyped.
    static ChatMessage fromJson(const QJsonObject& row);
    bool operator==(const ChatMessage&) const = default;
};

// The public profile of a chat user.
struct ChatProfile {
    QString id;
    QString username;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> department;
    bool isAdmin = false;
    QStringList badges;

    // Throws FormatError when id or username are missing or mistyped.
    static ChatProfile fromJson(const QJsonObject& row);
    // Stands in for a peer whose profile is not cached: username "…".
    static ChatProfile placeholder(const QString& id);

    QString displayName() const;
    QString initials() const;
    bool operator==(const ChatProfile&) const = default;
};

// The first `maxUnits` UTF-16 units of text, one less when the cut would
// split a surrogate pair.
QString cutToUnits(const QString& text, qsizetype maxUnits);

// Escapes the LIKE wildcards so that every character matches only itself.
QString escapeLike(const QString& text);

// ISO-8601 timestamp of a row, in local time; invalid when it does not parse.
QDateTime parseRowTime(const QString& text);

} // namespace zv

Q_DECLARE_METATYPE(zv::ChatMessage)
Q_DECLARE_METATYPE(zv::ChatProfile)
