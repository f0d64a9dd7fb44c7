#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace zv {

// One row of the backend table `profiles`.
struct Profile {
    QString id;
    QString username;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> department;
    bool isAdmin = false;
    QStringList badges;

    // Throws FormatError when id or username is not a text or another column
    // has a type the table does not allow.
    static Profile fromJson(const QJsonObject& row);

    // First and last name joined by a blank (blank parts left out); the
    // username when both are blank.
    QString displayName() const;
    // First letters of the first two words of the display name, upper-cased
    // with the plain Unicode rule (i → I).
    QString initials() const;

    bool operator==(const Profile&) const = default;
};

// The non-empty texts of a `badges` value in stored order; empty when it is not a list.
QStringList parseBadges(const QJsonValue& value);

// Badge ids in display order: kurucu, gelistirici (each once when stored),
// admin (for admins: it follows the admin flag alone), then the others in
// stored order. A stored badge that only looks like a reserved one (see
// isReservedBadge) is not shown: it would pass for the backend's own.
QStringList orderedBadges(const QStringList& badges, bool isAdmin);

// Whether a badge text equals one of the badges that stand for rights or
// roles (the ids kurucu, gelistirici and admin, and their labels), with blanks
// around it ignored and letters compared without case, the Turkish I's and
// i's alike: no custom badge may be one of them.
bool isReservedBadge(const QString& badge);

struct BadgeStyle {
    QString label;
    QString icon; // Material Symbols Rounded name
    QColor start;
    QColor end;
};

// The fixed style of a known badge; unknown ids show their id in the fallback style.
BadgeStyle badgeStyle(const QString& badgeId);

} // namespace zv
