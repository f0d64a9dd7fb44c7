// What the html layer's own files share about gumbo's nodes: tags compared by
// gumbo's numbers and ASCII names compared with the UTF-8 bytes of the page,
// so that a query on a node builds no strings. Not part of the layer's API.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>

#include <gumbo.h>

namespace zv::html::detail {

inline bool isElementNode(const GumboNode* n) {
    return n && (n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE);
}

// Lower-case tag name, also for tags the parser does not know.
QString tagOf(const GumboNode* n);

// gumbo's tag whose name is exactly `name`; GUMBO_TAG_LAST when there is none.
GumboTag knownTag(QStringView name);

// A name tested against element nodes as tagOf(node) == name tests it.
class TagName {
public:
    explicit TagName(const QString& name) : m_name(name), m_known(knownTag(name)) {}
    TagName(const QString& name, GumboTag known) : m_name(name), m_known(known) {}
    explicit TagName(QString&&) = delete; // the name is held by reference
    bool matches(const GumboNode* n) const {
        // A tag gumbo knows has exactly one name; the others are read from the page.
        const GumboTag tag = n->v.element.tag;
        return tag != GUMBO_TAG_UNKNOWN ? tag == m_known : tagOf(n) == m_name;
    }

private:
    const QString& m_name;
    GumboTag m_known;
};

// The bytes of a text of ASCII characters other than NUL, kept on the stack
// when short; nothing for any other text.
using AsciiBytes = QVarLengthArray<char, 48>;
std::optional<AsciiBytes> asciiBytes(QStringView text);

// gumbo_get_attribute without the call into the library per attribute: names
// compare ignoring ASCII case, as there.
inline const GumboAttribute* attributeNamed(const GumboVector* attributes, const char* name) {
    const auto folded = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    for (unsigned i = 0; i < attributes->length; ++i) {
        const auto* a = static_cast<const GumboAttribute*>(attributes->data[i]);
        const char* p = a->name;
        const char* q = name;
        while (*p && folded(*p) == folded(*q)) {
            ++p;
            ++q;
        }
        if (*p == *q)
            return a;
    }
    return nullptr;
}

const GumboAttribute* findAttr(const GumboNode* n, const QString& name);
// The name findAttr() asks gumbo for.
QByteArray attributeKey(const QString& name);

// QString::fromUtf8(value) == text for an ASCII `text` given as its bytes,
// without decoding the value.
bool sameAsAscii(const char* value, QByteArrayView ascii);

// Whether the class list `value` holds `name`; `ascii` holds the bytes of an ASCII name.
bool classListHas(const char* value, const QString& name, std::optional<QByteArrayView> ascii);
inline bool classListHas(const char* value, const QString& name) {
    const auto ascii = asciiBytes(name);
    return classListHas(value, name,
                        ascii ? std::optional<QByteArrayView>(QByteArrayView(ascii->data(), ascii->size()))
                              : std::nullopt);
}

} // namespace zv::html::detail
