#include "platform/html/page_text.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <gumbo.h>

namespace zv {

namespace {

const GumboVector* elementChildren(const GumboNode* n) {
    return n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE ? &n->v.element.children : nullptr;
}

// Character data of every text node below `root`, depth first, without
// recursion (a page can nest deeply) and without converting it, until
// `visit` answers false.
template <typename Visit> void forEachTextBelow(const GumboNode* root, Visit&& visit) {
    if (!root)
        return;
    const GumboNode* node = root;
    unsigned next = 0; // the child of `node` to look at next
    for (;;) {
        const GumboVector* kids = elementChildren(node);
        if (kids && next < kids->length) {
            const auto* child = static_cast<const GumboNode*>(kids->data[next]);
            switch (child->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                if (!visit(QByteArrayView(child->v.text.text)))
                    return;
                ++next;
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE:
                node = child;
                next = 0;
                break;
            default:
                ++next;
                break;
            }
            continue;
        }
        if (node == root)
            return;
        next = node->index_within_parent + 1;
        node = node->parent;
    }
}

// collapseWhitespace over UTF-16 units, written once into the result.
QString collapsed(const char16_t* in, qsizetype n) {
    QString out(n, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    char16_t* const begin = o;
    bool pendingBlank = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c(in[i]);
        if (c.isSpace()) {
            pendingBlank = o != begin;
            continue;
        }
        if (pendingBlank) {
            *o++ = u' ';
            pendingBlank = false;
        }
        *o++ = c.unicode();
    }
    out.resize(o - begin);
    return out;
}

} // namespace

QString elementText(const html::Element& element, const QString& separator) {
    return element.textNodes().join(separator);
}

QString collapseWhitespace(const QString& text) {
    return collapsed(reinterpret_cast<const char16_t*>(text.constData()), text.size());
}

QString normalizedText(const html::Element& element) {
    // The text nodes are decoded straight into one buffer, a blank between two.
    QVarLengthArray<char16_t, 512> text;
    // Stateless: each node is decoded alone, a leading byte-order mark dropped as QString::fromUtf8 does.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    forEachTextBelow(element.raw(), [&](QByteArrayView bytes) {
        qsizetype at = text.size();
        text.resize(at + 1 + decoder.requiredSpace(bytes.size()));
        if (at > 0)
            text[at++] = u' ';
        QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(text.data() + at), bytes);
        text.resize(reinterpret_cast<char16_t*>(end) - text.data());
        return true;
    });
    return collapsed(text.data(), text.size());
}

void forEachTextNode(const html::Element& element, const std::function<bool(QByteArrayView)>& visit) {
    forEachTextBelow(element.raw(), visit);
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
