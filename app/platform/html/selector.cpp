#include "platform/html/selector.h"

#include "platform/html/html_document.h"

namespace zv::html {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_';
}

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
    auto endCompound = [&] {
        if (inCompound)
            chain.append(current);
        current = Compound();
        inCompound = false;
    };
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
        if (c == u'*') {
            r.take();
        } else if (c == u'.') {
            r.take();
            current.classes.append(r.name());
        } else if (c == u'#') {
            r.take();
            current.id = r.name();
        } else if (c == u'[') {
            r.take();
            r.skipSpaces();
            Attribute a;
            a.name = r.name().toLower();
            r.skipSpaces();
            if (r.peek() == u'=') {
                r.take();
                r.skipSpaces();
                a.value = r.value();
                a.hasValue = true;
                r.skipSpaces();
            }
            if (r.atEnd() || r.take() != u']')
                r.fail("an unclosed attribute");
            current.attributes.append(a);
        } else if (isNameChar(c)) {
            if (inCompound)
                r.fail("a type after other parts");
            current.tag = r.name().toLower();
        } else {
            r.fail("an unsupported character");
        }
        inCompound = true;
    }
    endGroup();
    return selector;
}

bool Selector::Compound::matches(const Element& element) const {
    if (!tag.isEmpty() && element.tag() != tag)
        return false;
    if (!id.isEmpty() && element.attr(QStringLiteral("id")) != id)
        return false;
    for (const QString& cls : classes) {
        if (!element.hasClass(cls))
            return false;
    }
    for (const Attribute& a : attributes) {
        if (!element.hasAttr(a.name))
            return false;
        if (a.hasValue) {
            const QString v = element.attr(a.name);
            const bool same = a.name == u"type" ? v.compare(a.value, Qt::CaseInsensitive) == 0 : v == a.value;
            if (!same)
                return false;
        }
    }
    return true;
}

bool Selector::matchChain(const Chain& chain, const Element& element) {
    qsizetype i = chain.size() - 1;
    if (!chain.at(i).matches(element))
        return false;
    // Greedy nearest-ancestor matching is exact for descendant-only chains.
    Element e = element.parent();
    --i;
    while (i >= 0 && !e.isNull()) {
        if (chain.at(i).matches(e))
            --i;
        e = e.parent();
    }
    return i < 0;
}

bool Selector::matches(const Element& element) const {
    if (element.isNull())
        return false;
    for (const Chain& chain : m_groups) {
        if (matchChain(chain, element))
            return true;
    }
    return false;
}

} // namespace zv::html
