#include "platform/html/page_text.h"

namespace zv {

QString elementText(const html::Element& element, const QString& separator) {
    return element.textNodes().join(separator);
}

QString collapseWhitespace(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool pendingBlank = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank) {
            out.append(u' ');
            pendingBlank = false;
        }
        out.append(c);
    }
    return out;
}

QString normalizedText(const html::Element& element) {
    return collapseWhitespace(elementText(element));
}

QString turkishLower(const QString& text) {
    QString s = text;
    s.replace(QChar(0x0130), u'i');
    s.replace(u'I', QChar(0x0131));
    return s.toLower();
}

QString turkishUpperCase(const QString& text) {
    QString s = text;
    s.replace(u'i', QChar(0x0130));
    return s.toUpper();
}

} // namespace zv
