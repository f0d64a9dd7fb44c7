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

// UTF-8 decoded and its white space collapsed in one pass, as
// collapseWhitespace(QString::fromUtf8(...)) would give it. Only well-formed
// UTF-8 is taken (what gumbo writes); on anything else the caller decodes
// with Qt.
class CollapsingDecoder {
public:
    // A blank between two texts.
    void blank() { m_pendingBlank = m_size != 0; }

    bool append(QByteArrayView utf8) {
        const auto* p = reinterpret_cast<const uchar*>(utf8.data());
        const uchar* const end = p + utf8.size();
        // A leading byte-order mark is dropped, as QString::fromUtf8 does.
        if (end - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
            p += 3;
        // At most one unit a byte, and the blank waiting from before.
        m_buffer.resize(m_size + (end - p) + 1);
        char16_t* const begin = m_buffer.data();
        char16_t* out = begin + m_size;
        const auto put = [&](char16_t c) {
            if (m_pendingBlank) {
                *out++ = u' ';
                m_pendingBlank = false;
            }
            *out++ = c;
        };
        const auto space = [&] { m_pendingBlank = out != begin; };
        while (p < end) {
            const uchar b = *p;
            if (b < 0x80) {
                ++p;
                if (b == ' ' || (b >= '\t' && b <= '\r'))
                    space();
                else
                    put(b);
                continue;
            }
            char32_t c = 0;
            int more = 0;
            char32_t least = 0;
            if (b >= 0xC2 && b <= 0xDF) {
                c = b & 0x1F;
                more = 1;
                least = 0x80;
            } else if (b >= 0xE0 && b <= 0xEF) {
                c = b & 0x0F;
                more = 2;
                least = 0x800;
            } else if (b >= 0xF0 && b <= 0xF4) {
                c = b & 0x07;
                more = 3;
                least = 0x10000;
            } else {
                return false;
            }
            if (end - p <= more)
                return false;
            for (int k = 1; k <= more; ++k) {
                if ((p[k] & 0xC0) != 0x80)
                    return false;
                c = (c << 6) | (p[k] & 0x3F);
            }
            if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                return false;
            p += more + 1;
            if (c >= 0x10000) {
                put(QChar::highSurrogate(c));
                put(QChar::lowSurrogate(c));
            } else if (QChar::isSpace(c)) {
                space();
            } else {
                put(char16_t(c));
            }
        }
        m_size = out - begin;
        return true;
    }

    QString text() const { return QString(reinterpret_cast<const QChar*>(m_buffer.constData()), m_size); }

private:
    QVarLengthArray<char16_t, 512> m_buffer;
    qsizetype m_size = 0;
    bool m_pendingBlank = false;
};

// normalizedText by Qt's decoder.
QString normalizedTextDecoded(const html::Element& element) {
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

} // namespace

QString elementText(const html::Element& element, const QString& separator) {
    return element.textNodes().join(separator);
}

QString collapseWhitespace(QStringView text) {
    return collapsed(reinterpret_cast<const char16_t*>(text.constData()), text.size());
}

QString collapsedText(QByteArrayView utf8) {
    CollapsingDecoder decoder;
    return decoder.append(utf8) ? decoder.text() : collapseWhitespace(QString::fromUtf8(utf8));
}

QString normalizedText(const html::Element& element) {
    // Every text node in one pass, a blank between two.
    CollapsingDecoder decoder;
    bool first = true;
    bool taken = true;
    forEachTextBelow(element.raw(), [&](QByteArrayView bytes) {
        if (!first)
            decoder.blank();
        first = false;
        taken = decoder.append(bytes);
        return taken;
    });
    return taken ? decoder.text() : normalizedTextDecoded(element);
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
