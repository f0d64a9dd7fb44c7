#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace zv {

// One active row of the backend table `announcements`.
struct Announcement {
    QString title;
    QString body;
    QDateTime createdAt; // local time

    // Throws FormatError unless id is a number and title, body and
    // created_at (ISO-8601) are texts.
    static Announcement fromJson(const QJsonObject& row);
    bool operator==(const Announcement&) const = default;
};

} // namespace zv
