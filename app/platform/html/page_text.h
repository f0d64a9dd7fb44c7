#pragma once

#include "platform/html/html_document.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace zv {

// Character data of every text node below the element, depth first, joined with the separator.
QString elementText(const html::Element& element, const QString& separator = QStringLiteral(" "));

// Every run of white space (Unicode spaces such as the no-break space included,
// which QRegularExpression's \s misses) becomes one blank; the ends are trimmed.
QString collapseWhitespace(QStringView text);

// collapseWhitespace(QString::fromUtf8(utf8)), decoded and collapsed in one pass.
QString collapsedText(QByteArrayView utf8);

// collapseWhitespace(elementText(element, " ")).
QString normalizedText(const html::Element& element);

// Calls `visit` with the UTF-8 character data of every text node below the
// element, depth first, until it answers false: the text elementText joins,
// unconverted. The views live as long as the document.
void forEachTextNode(const html::Element& element, const std::function<bool(QByteArrayView)>& visit);

// Turkish lower case: İ → i and I → ı first, then the Unicode rules.
QString turkishLower(const QString& text);

// Turkish upper case: i → İ first, then the Unicode rules (ı already gives I).
QString turkishUpperCase(const QString& text);

} // namespace zv
