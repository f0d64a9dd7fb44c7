/*
 * Turns a JSON row into a checked Profile and derives from it what the screens show: name,
 * initials and badges. The column readers throw FormatError on a wrong type, while parseBadges
 * drops what it cannot use. For display, orderedBadges puts the fixed ids first and passes the
 * rest through isReservedBadge; badgeStyle then gives an id its look.
 */
#include "account/profile.h"

#include "account/format_error.h"

#include <QJsonArray>

namespace zv {

namespace {

const QString kFounder = QStringLiteral("kurucu");
const QString kDeveloper = QStringLiteral("gelistirici");
const QString kAdmin = QStringLiteral("admin");

QString requiredText(const QJsonObject& row, const char* column) {
    const QJsonValue v = row.value(QLatin1String(column));
    if (!v.isString())
        throw FormatError(QStringLiteral("profiles.%1 is not a text").arg(QLatin1String(column)));
    return v.toString();
}

// A missing column and a JSON null both give nullopt; an empty text is a value and comes back as
// one.
std::optional<QString> optionalText(const QJsonObject& row, const char* column) {
    const QJsonValue v = row.value(QLatin1String(column));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw FormatError(
            QStringLiteral("profiles.%1 is neither a text nor null").arg(QLatin1String(column)));
    return v.toString();
}

// Splits at runs of any Unicode white space (no-break space included).
QStringList words(const QString& text) {
    QStringList out;
    QString current;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!current.isEmpty())
                out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        out << current;
    return out;
}

// A character outside the basic plane takes two QChars, so a surrogate pair is returned whole;
// cutting after the first would leave half a character.
QString firstCharacter(const QString& word) {
    if (word.isEmpty())
        return {};
    if (word.size() >= 2 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate())
        return word.left(2);
    return word.left(1);
}

} // namespace

Profile Profile::fromJson(const QJsonObject& row) {
    Profile p;
    p.id = requiredText(row, "id");
    p.username = requiredText(row, "username");
    p.firstName = optionalText(row, "first_name");
    p.lastName = optionalText(row, "last_name");
    p.department = optionalText(row, "department");
    optionalText(row, "faculty"); // checked, not kept
    const QJsonValue admin = row.value(QLatin1String("is_admin"));
    // Checked before toBool, which would quietly read a wrong type, such as the text "true", as
    // false. Missing or null means no admin.
    if (!admin.isUndefined() && !admin.isNull() && !admin.isBool())
        throw FormatError(QStringLiteral("profiles.is_admin is neither a bool nor null"));
    p.isAdmin = admin.toBool(false);
    p.badges = parseBadges(row.value(QLatin1String("badges")));
    return p;
}

QString Profile::displayName() const {
    QStringList parts;
    for (const auto& name : {firstName, lastName}) {
        // Trimming serves the test alone; the name is added with its own blanks.
        if (name && !name->trimmed().isEmpty())
            parts << *name;
    }
    const QString joined = parts.join(QLatin1Char(' '));
    return joined.isEmpty() ? username : joined;
}

QString Profile::initials() const {
    // "ada nur kaya" gives three words, of which the first two make "AN"; a single word such as
    // "zeynep" gives "Z".
    const QStringList w = words(displayName().trimmed());
    QString out;
    for (qsizetype i = 0; i < w.size() && i < 2; ++i)
        out += firstCharacter(w.at(i));
    return out.toUpper(); // QString::toUpper is locale-free: plain Unicode rules
}

QStringList parseBadges(const QJsonValue& value) {
    QStringList out;
    if (!value.isArray())
        return out;
    for (const QJsonValue& v : value.toArray()) {
        if (v.isString() && !v.toString().isEmpty())
            out << v.toString();
    }
    return out;
}

// Stored {"x", "gelistirici", "kurucu", "Admin"} without the admin flag gives kurucu, gelistirici,
// x: the fixed ids come in their own order and "Admin" is dropped as reserved.
QStringList orderedBadges(const QStringList& badges, bool isAdmin) {
    QStringList out;
    for (const QString& fixed : {kFounder, kDeveloper}) {
        if (badges.contains(fixed))
            out << fixed;
    }
    if (isAdmin)
        out << kAdmin;
    for (const QString& b : badges) {
        if (!isReservedBadge(b))
            out << b;
    }
    return out;
}

bool isReservedBadge(const QString& badge) {
    QString key = badge.trimmed();
    // Both readings of I: the Turkish one (I → ı, İ → i) and the plain one.
    for (QChar& c : key) {
        if (c == u'I' || c == u'\u0130' || c == u'\u0131')
            c = u'i';
    }
    key = key.toLower();
    static const QStringList reserved{kFounder, kDeveloper, kAdmin, QStringLiteral("geliştirici")};
    return reserved.contains(key);
}

// Ids are compared exactly: "Kurucu" with a capital gets the fallback look, with its own text as
// the label.
BadgeStyle badgeStyle(const QString& id) {
    if (id == QLatin1String("kurucu"))
        return {QStringLiteral("Kurucu"), QStringLiteral("workspace_premium"), QColor(0xF59E0B),
                QColor(0xEF4444)};
    if (id == QLatin1String("gelistirici"))
        return {QStringLiteral("Geliştirici"), QStringLiteral("code"), QColor(0x8B5CF6), QColor(0x06B6D4)};
    if (id == QLatin1String("admin"))
        return {QStringLiteral("Admin"), QStringLiteral("shield"), QColor(0x3B82F6), QColor(0x6366F1)};
    return {id, QStringLiteral("local_offer"), QColor(0x10B981), QColor(0x14B8A6)};
}

} // namespace zv
