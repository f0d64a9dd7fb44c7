/*
 * Turns selector text into chains of compounds and tests elements against them. A cursor over the
 * text feeds parse(), which cuts it at blanks into compounds and at commas into groups; descent is
 * the only relation, so "div.a b, p" becomes the chains [div.a, b] and [p]. Names and values are
 * prepared once while parsing, in the forms the matchers compare. matches() then tries chain after
 * chain until one fits. Bad text throws SelectorSyntaxError.
 */
#include "platform/html/selector.h"

#include "platform/html/html_document.h"
#include "platform/html/node_access.h"

namespace zv::html {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_';
}

// Holds the text by reference, so the string must outlive it. peek() gives a null QChar at the
// end, while take() does not check and needs atEnd() ruled out first.
class Reader {
public:
    explicit Reader(const QString& text) : m_text(text) {}
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    QChar take() { return m_text.at(m_pos++); }
    bool skipSpaces() {
        const qsizetype start = m_pos;
        while (!atEnd() && peek().isSpace())
            ++m_pos;
        return m_pos > start;
    }
    QString name() {
        const qsizetype start = m_pos;
        while (!atEnd() && isNameChar(peek()))
            ++m_pos;
        if (m_pos == start)
            fail("a name is missing");
        return m_text.mid(start, m_pos - start);
    }
    // A quoted value runs to the same quote mark and may hold blanks or "]"; a backslash has no
    // special meaning. An unquoted one stops at a blank or "]".
    QString value() {
        if (peek() == u'"' || peek() == u'\'') {
            const QChar quote = take();
            const qsizetype start = m_pos;
            while (!atEnd() && peek() != quote)
                ++m_pos;
            if (atEnd())
                fail("an unclosed quote");
            const QString v = m_text.mid(start, m_pos - start);
            ++m_pos;
            return v;
        }
        const qsizetype start = m_pos;
        while (!atEnd() && peek() != u']' && !peek().isSpace())
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }
    [[noreturn]] void fail(const char* what) const {
        throw SelectorSyntaxError(
            QStringLiteral("selector \"%1\": %2").arg(m_text, QLatin1String(what)).toStdString());
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace

Selector Selector::parse(const QString& text) {
    Selector selector;
    Reader r(text);
    Chain chain;
    Compound current;
    bool inCompound = false;
    // Adds nothing when no part was read since the last call, so a blank followed by a group end
    // does not leave an empty compound in the chain.
    auto endCompound = [&] {
        if (inCompound) {
            current.tagNumber = current.tag.isEmpty() ? GUMBO_TAG_LAST : detail::knownTag(current.tag);
            chain.append(current);
        }
        current = Compound();
        inCompound = false;
    };
    // Throws on a group without compounds: blank text, "a,,b" and a trailing comma are refused,
    // and m_groups is not empty after parsing.
    auto endGroup = [&] {
        endCompound();
        if (chain.isEmpty())
            r.fail("an empty group");
        selector.m_groups.append(chain);
        chain.clear();
    };
    r.skipSpaces();
    while (!r.atEnd()) {
        const QChar c = r.peek();
        if (c.isSpace()) {
            r.skipSpaces();
            if (!r.atEnd() && r.peek() != u',')
                endCompound();
            continue;
        }
        if (c == u',') {
            r.take();
            endGroup();
            r.skipSpaces();
            continue;
        }
        // Adds no condition, but setting inCompound below still makes it a compound.
        if (c == u'*') {
            r.take();
        } else if (c == u'.') {
            r.take();
            Text cls;
            cls.set(r.name());
            current.classes.append(cls);
        } else if (c == u'#') {
            r.take();
            current.id.set(r.name());
        } else if (c == u'[') {
            r.take();
            r.skipSpaces();
            Attribute a;
            a.name = r.name().toLower();
            a.key = detail::attributeKey(a.name);
            r.skipSpaces();
            // Only plain equality is read: in "[a~=b]" the "~" stands where "]" must be, and
            // parsing fails.
            if (r.peek() == u'=') {
                r.take();
                r.skipSpaces();
                a.value.set(r.value());
                a.hasValue = true;
                r.skipSpaces();
            }
            if (r.atEnd() || r.take() != u']')
                r.fail("an unclosed attribute");
            current.attributes.append(a);
        } else if (isNameChar(c)) {
            // Class and id names are read to their end, so this is met with "[a]b" or "*b".
            if (inCompound)
                r.fail("a type after other parts");
            current.tag = r.name().toLower();
        } else {
            r.fail("an unsupported character");
        }
        inCompound = true;
    }
    endGroup();
    const Compound& first = selector.m_groups.first().first();
    // True for "td", false for "*", "td.a" or "tr td".
    selector.m_typeOnly = selector.m_groups.size() == 1 && selector.m_groups.first().size() == 1 &&
                          !first.tag.isEmpty() && first.id.text.isEmpty() && first.classes.isEmpty() &&
                          first.attributes.isEmpty();
    return selector;
}

// Keeps ASCII bytes beside the text so that matches() can compare without decoding the attribute.
void Selector::Text::set(const QString& t) {
    text = t;
    const auto bytes = detail::asciiBytes(t);
    isAscii = bytes.has_value();
    ascii = isAscii ? QByteArray(bytes->data(), bytes->size()) : QByteArray();
}

bool Selector::Text::matches(const char* utf8) const {
    return isAscii ? detail::sameAsAscii(utf8, ascii) : QString::fromUtf8(utf8) == text;
}

// Reads v.element, so the node must be an element or template. All conditions given must hold.
bool Selector::Compound::matches(const GumboNode* n) const {
    if (!tag.isEmpty() && !detail::TagName(tag, GumboTag(tagNumber)).matches(n))
        return false;
    const GumboVector* attrs = &n->v.element.attributes;
    if (!id.text.isEmpty()) {
        const GumboAttribute* a = detail::attributeNamed(attrs, "id");
        if (!a || !id.matches(a->value))
            return false;
    }
    if (!classes.isEmpty()) {
        const GumboAttribute* a = detail::attributeNamed(attrs, "class");
        if (!a)
            return false;
        for (const Text& cls : classes) {
            if (!detail::classListHas(a->value, cls.text,
                                      cls.isAscii ? std::optional<QByteArrayView>(cls.ascii) : std::nullopt))
                return false;
        }
    }
    for (const Attribute& a : attributes) {
        const GumboAttribute* found = detail::attributeNamed(attrs, a.key.constData());
        if (!found)
            return false;
        if (a.hasValue) {
            // The value of type ignores case, so [type=TEXT] finds type="text".
            const bool same =
                a.name == u"type"
                    ? QString::fromUtf8(found->value).compare(a.value.text, Qt::CaseInsensitive) == 0
                    : a.value.matches(found->value);
            if (!same)
                return false;
        }
    }
    return true;
}

namespace {

// Null above the topmost element, which ends the climb in matchChain.
const GumboNode* parentElement(const GumboNode* n) {
    return detail::isElementNode(n->parent) ? n->parent : nullptr;
}

} // namespace

// Works from the last compound back. For "table td a" on an a within td, tr and table, the a
// itself takes index 2, td takes 1, tr fits nothing, and table takes 0, leaving i at -1: a match.
// Ancestors running out sooner leave i at 0 or more.
bool Selector::matchChain(const Chain& chain, const GumboNode* node) {
    qsizetype i = chain.size() - 1;
    if (!chain.at(i).matches(node))
        return false;
    // Greedy nearest-ancestor matching is exact for descendant-only chains.
    const GumboNode* e = parentElement(node);
    --i;
    while (i >= 0 && e) {
        if (chain.at(i).matches(e))
            --i;
        e = parentElement(e);
    }
    return i < 0;
}

bool Selector::matches(const Element& element) const {
    if (element.isNull())
        return false;
    if (m_typeOnly) {
        const Compound& only = m_groups.first().first();
        return detail::TagName(only.tag, GumboTag(only.tagNumber)).matches(element.raw());
    }
    for (const Chain& chain : m_groups) {
        if (matchChain(chain, element.raw()))
            return true;
    }
    return false;
}

} // namespace zv::html
