/*
 * Checks a backend row field by field and builds an Announcement from it, throwing FormatError at
 * the first mismatch.
 */
#include "account/announcement.h"

#include "account/format_error.h"

namespace zv {

Announcement Announcement::fromJson(const QJsonObject& row) {
    // The id is only checked, not kept.
    if (!row.value(QLatin1String("id")).isDouble())
        throw FormatError(QStringLiteral("announcements.id is not a number"));
    const QJsonValue title = row.value(QLatin1String("title"));
    const QJsonValue body = row.value(QLatin1String("body"));
    const QJsonValue created = row.value(QLatin1String("created_at"));
    if (!title.isString() || !body.isString() || !created.isString())
        throw FormatError(QStringLiteral("announcements row lacks title, body or created_at"));
    QDateTime at = QDateTime::fromString(created.toString(), Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(created.toString(), Qt::ISODate);
    if (!at.isValid())
        throw FormatError(QStringLiteral("announcements.created_at is not an ISO-8601 time"));
    // On a machine at UTC+3, "2026-03-05T09:00:00Z" is stored as 12:00.
    return Announcement{title.toString(), body.toString(), at.toLocalTime()};
}

} // namespace zv
