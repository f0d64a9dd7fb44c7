#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace zv {

// A session's cookies: name → value in the order first stored. It knows no
// domain, path or expiry; the client decides where its cookies may go.
class CookieJar {
public:
    // One set-cookie value: the part before the first ";" as name=value. An
    // empty value or "deleted" removes the name; a part without a name is ignored.
    void apply(const QByteArray& setCookie);
    // Every line of a (possibly multi-line) set-cookie header.
    void applyHeader(const QByteArray& header);

    bool isEmpty() const { return m_entries.isEmpty(); }
    // "a=1; b=2".
    QByteArray header() const;
    QString value(const QString& name) const;
    const QList<QPair<QString, QString>>& entries() const { return m_entries; }

private:
    QList<QPair<QString, QString>> m_entries;
};

} // namespace zv
