/*
 * Turns backend rows into chat messages and profiles, and holds the small text helpers the chat
 * needs. Both row parsers go through the same two field readers, so a wrong type ends in a
 * FormatError that names the kind of row and the field. Optional fields stay empty instead of
 * failing when they are absent.
 */
#include "messaging/chat_message.h"

#include "account/profile.h"
#include "platform/base/whole_characters.h"
#include "platform/json/json_read.h"

#include <QJsonArray>

namespace zv {
namespace {

// Only the type is checked, so an empty string passes. A missing sender in a message gives "Mesaj
// satırı okunamadı (sender)".
QString requiredText(const QJsonObject& row, const char* key, const char* what) {
    const QJsonValue v = row.value(QLatin1String(key));
    if (!v.isString())
        throw FormatError(
            QStringLiteral("%1 satırı okunamadı (%2)").arg(QLatin1String(what), QLatin1String(key)));
    return v.toString();
}

std::optional<QString> optionalText(const QJsonObject& row, const char* key, const char* what) {
    const QJsonValue v = row.value(QLatin1String(key));
    // Absent and null both mean no value; a number or an object in this place is still an error.
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        throw FormatError(
            QStringLiteral("%1 satırı okunamadı (%2)").arg(QLatin1String(what), QLatin1String(key)));
    return v.toString();
}

bool isBlank(const std::optional<QString>& text) {
    return !text || text->trimmed().isEmpty();
}

} // namespace

QDateTime parseRowTime(const QString& text) {
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The second try covers texts that the format with milliseconds refuses.
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    return t.isValid() ? t.toLocalTime() : QDateTime();
}

ChatMessage ChatMessage::fromJson(const QJsonObject& row) {
    ChatMessage m;
    const QJsonValue id = row.value(QLatin1String("id"));
    const std::optional<qint64> wholeId = id.isDouble() ? checkedInt64(id.toDouble()) : std::nullopt;
    if (!wholeId)
        throw FormatError(QStringLiteral("Mesaj satırı okunamadı (id)"));
    m.id = *wholeId;
    m.sender = requiredText(row, "sender", "Mesaj");
    m.body = requiredText(row, "body", "Mesaj");
    m.recipient = optionalText(row, "recipient", "Mesaj");
    m.room = optionalText(row, "room", "Mesaj");
    const QJsonValue created = row.value(QLatin1String("created_at"));
    // A row without a time takes the local clock, but a time that is present and unreadable is
    // refused.
    if (created.isNull() || created.isUndefined()) {
        m.createdAt = QDateTime::currentDateTime();
    } else {
        m.createdAt = created.isString() ? parseRowTime(created.toString()) : QDateTime();
        if (!m.createdAt.isValid())
            throw FormatError(QStringLiteral("Mesaj satırı okunamadı (created_at)"));
    }
    return m;
}

ChatProfile ChatProfile::fromJson(const QJsonObject& row) {
    ChatProfile p;
    p.id = requiredText(row, "id", "Profil");
    p.username = requiredText(row, "username", "Profil");
    p.firstName = optionalText(row, "first_name", "Profil");
    p.lastName = optionalText(row, "last_name", "Profil");
    p.department = optionalText(row, "department", "Profil");
    const QJsonValue admin = row.value(QLatin1String("is_admin"));
    // A missing or null flag counts as false below; another type, such as the text "true", is
    // refused here.
    if (!admin.isBool() && !admin.isNull() && !admin.isUndefined())
        throw FormatError(QStringLiteral("Profil satırı okunamadı (is_admin)"));
    p.isAdmin = admin.toBool(false);
    p.badges = parseBadges(row.value(QLatin1String("badges")));
    return p;
}

ChatProfile ChatProfile::placeholder(const QString& id) {
    ChatProfile p;
    p.id = id;
    p.username = QStringLiteral("…");
    return p;
}

QString ChatProfile::displayName() const {
    // Blank name parts are skipped, so the result has no stray spaces, and the username stands in
    // when both are blank.
    QStringList parts;
    if (!isBlank(firstName))
        parts << *firstName;
    if (!isBlank(lastName))
        parts << *lastName;
    return parts.isEmpty() ? username : parts.join(QLatin1Char(' '));
}

QString ChatProfile::initials() const {
    const QString name = displayName().trimmed();
    QString out;
    int words = 0;
    qsizetype i = 0;
    // Takes the first unit of each of the first two words: "ali veli can" gives "AV", and a single
    // word gives one letter.
    while (i < name.size() && words < 2) {
        while (i < name.size() && name.at(i).isSpace())
            ++i;
        if (i >= name.size())
            break;
        out += name.at(i);
        ++words;
        while (i < name.size() && !name.at(i).isSpace())
            ++i;
    }
    return out.toUpper();
}

QString cutToUnits(const QString& text, qsizetype maxUnits) {
    return text.left(wholeCharacterLength(text, maxUnits));
}

QString escapeLike(const QString& text) {
    QString out = text;
    // The backslash must go first: "5%" becomes "5\%", and a later backslash pass would double the
    // one just added.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('%'), QLatin1String("\\%"));
    out.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return out;
}

} // namespace zv
