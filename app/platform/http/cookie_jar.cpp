/*
 * Turns set-cookie text into an ordered list of name and value, and that list back into one Cookie
 * header value. Only apply changes the list; it replaces a known name in its old place, so names
 * stay unique.
 */
#include "platform/http/cookie_jar.h"

namespace zv {

void CookieJar::apply(const QByteArray& setCookie) {
    const QString text = QString::fromUtf8(setCookie);
    const QString pair = text.section(u';', 0, 0);
    const qsizetype eq = pair.indexOf(u'=');
    // Refuses a missing "=" (-1) and one at the start. Only the first "=" divides, so "a=b=c"
    // stores "b=c" under a.
    if (eq <= 0)
        return;
    const QString name = pair.left(eq).trimmed();
    const QString value = pair.mid(eq + 1).trimmed();
    if (name.isEmpty())
        return;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first != name)
            continue;
        if (value.isEmpty() || value == u"deleted")
            m_entries.removeAt(i);
        else
            m_entries[i].second = value;
        // Leaving here also ends the loop right after removeAt, which has shifted the indexes.
        return;
    }
    if (!value.isEmpty() && value != u"deleted")
        m_entries.append({name, value});
}

void CookieJar::applyHeader(const QByteArray& header) {
    for (const QByteArray& line : header.split('\n')) {
        if (!line.trimmed().isEmpty())
            apply(line);
    }
}

QByteArray CookieJar::header() const {
    QStringList parts;
    for (const auto& [name, value] : m_entries)
        parts.append(name + u'=' + value);
    return parts.join(QStringLiteral("; ")).toUtf8();
}

QString CookieJar::value(const QString& name) const {
    for (const auto& [n, v] : m_entries) {
        if (n == name)
            return v;
    }
    return {};
}

} // namespace zv
