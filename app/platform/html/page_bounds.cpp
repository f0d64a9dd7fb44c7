#include "platform/html/page_bounds.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zv::html {

namespace {

enum Flag : unsigned {
    Special = 1u << 0,       // ends the search of an unknown end tag
    Boundary = 1u << 1,      // edge of the default element scope
    Formatting = 1u << 2,    // kept in the list of active formatting elements
    Void = 1u << 3,          // never opened
    Marker = 1u << 4,        // its cell clears the formatting list when it closes
    ClosesP = 1u << 5,       // closes an open p first
    RawText = 1u << 6,       // content is text up to the matching end tag
    Single = 1u << 7,        // html, head, body: one of each whatever the page says
    NoReconstruct = 1u << 8, // does not reopen formatting elements
};

unsigned flagsOf(std::string_view name) {
    static const std::unordered_map<std::string_view, unsigned> table = [] {
        std::unordered_map<std::string_view, unsigned> t;
        auto add = [&t](std::initializer_list<std::string_view> names, unsigned flags) {
            for (std::string_view n : names)
                t[n] |= flags;
        };
        add({"address",    "applet",  "area",   "article", "aside",     "base",     "basefont", "bgsound",
             "blockquote", "body",    "br",     "button",  "caption",   "center",   "col",      "colgroup",
             "dd",         "details", "dir",    "div",     "dl",        "dt",       "embed",    "fieldset",
             "figcaption", "figure",  "footer", "form",    "frame",     "frameset", "h1",       "h2",
             "h3",         "h4",      "h5",     "h6",      "head",      "header",   "hgroup",   "hr",
             "html",       "iframe",  "img",    "input",   "keygen",    "li",       "link",     "listing",
             "main",       "marquee", "menu",   "meta",    "nav",       "noembed",  "noframes", "noscript",
             "object",     "ol",      "p",      "param",   "plaintext", "pre",      "script",   "section",
             "select",     "source",  "style",  "summary", "table",     "tbody",    "td",       "template",
             "textarea",   "tfoot",   "th",     "thead",   "title",     "tr",       "track",    "ul",
             "wbr",        "xmp"},
            Special);
        add({"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template"}, Boundary);
        add({"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"},
            Formatting);
        add({"area", "base", "br", "col", "embed", "hr", "img", "input", "keygen", "link", "meta", "param",
             "source", "track", "wbr", "basefont", "bgsound", "frame"},
            Void);
        add({"applet", "marquee", "object", "template", "td", "th", "caption"}, Marker);
        add({"address", "article", "aside",    "blockquote", "center", "details", "dialog",  "dir",
             "div",     "dl",      "fieldset", "figcaption", "figure", "footer",  "header",  "hgroup",
             "main",    "menu",    "nav",      "ol",         "p",      "section", "summary", "ul",
             "h1",      "h2",      "h3",       "h4",         "h5",     "h6",      "pre",     "listing",
             "form",    "hr",      "xmp",      "plaintext",  "table",  "li",      "dd",      "dt"},
            ClosesP | NoReconstruct);
        add({"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "plaintext"},
            RawText);
        add({"html", "head", "body", "frameset"}, Single | NoReconstruct);
        add({"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr", "base", "link",
             "meta", "script", "style", "title", "template"},
            NoReconstruct);
        return t;
    }();
    const auto it = table.find(name);
    return it == table.end() ? 0u : it->second;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The tree builder's stack of open elements and list of active formatting
// elements, reduced to what decides depth and re-opening.
class TreeModel {
public:
    PageCost cost;

    bool overBounds() const {
        return cost.depth > PageBounds::maxDepth || cost.attributes > PageBounds::maxAttributes ||
               cost.reopened > PageBounds::maxReopened;
    }

    void startTag(const std::string& name, std::string_view attributes, bool selfClosing) {
        const unsigned flags = flagsOf(name);
        if (flags & Single)
            return;
        if (flags & ClosesP)
            closeInScope("p");
        if (name == "li")
            closeListItem();
        else if (name == "dd" || name == "dt") {
            closeInScope("dd");
            closeInScope("dt");
        } else if (name == "option" || name == "optgroup") {
            closeTopIf("option");
            if (name == "optgroup")
                closeTopIf("optgroup");
        } else if (name == "td" || name == "th" || name == "tr" || name == "tbody" || name == "thead" ||
                   name == "tfoot") {
            closeTablePart(name);
        } else if (name == "a") {
            closeFormatting("a");
        }
        if (!(flags & NoReconstruct))
            reconstruct();
        const bool foreign = openCount("svg") > 0 || openCount("math") > 0;
        if ((flags & Void) || (selfClosing && foreign))
            return;
        int entry = -1;
        if (flags & Formatting)
            entry = addFormatting(name, attributes);
        else if (flags & Marker)
            m_active.push_back(Entry{m_nextId, {}, {}, true, false});
        push(name, flags, entry);
    }

    void endTag(const std::string& name) {
        const unsigned flags = flagsOf(name);
        if (flags & Single)
            return;
        if (flags & Formatting) {
            if (closeFormatting(name))
                return;
        }
        if (flags & Special) {
            if (inScope(name))
                popTo(name);
            return;
        }
        // Any other end tag closes the nearest open element of its name unless a
        // special element stands in between.
        for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
            if (m_stack[size_t(i)].name == name) {
                while (int(m_stack.size()) > i)
                    pop();
                return;
            }
            if (m_stack[size_t(i)].flags & Special)
                return;
        }
    }

    void text() { reconstruct(); }

private:
    struct Open {
        std::string name;
        unsigned flags = 0;
        int entry = -1; // id of its formatting entry
    };
    struct Entry {
        int id = -1;
        std::string tag;
        std::string key; // tag and attributes, for the three-of-a-kind rule
        bool marker = false;
        bool onStack = false;
    };

    int openCount(const std::string& name) const {
        const auto it = m_positions.find(name);
        return it == m_positions.end() ? 0 : int(it->second.size());
    }
    int lastPosition(const std::string& name) const {
        const auto it = m_positions.find(name);
        return it == m_positions.end() || it->second.empty() ? -1 : it->second.back();
    }
    int lastBoundary() const { return m_boundaries.empty() ? -1 : m_boundaries.back(); }
    bool inScope(const std::string& name) const { return lastPosition(name) > lastBoundary(); }

    void push(const std::string& name, unsigned flags, int entry) {
        const int index = int(m_stack.size());
        m_stack.push_back(Open{name, flags, entry});
        m_positions[name].push_back(index);
        if (flags & Boundary)
            m_boundaries.push_back(index);
        if (index + 1 > cost.depth)
            cost.depth = index + 1;
    }

    void pop() {
        const Open& top = m_stack.back();
        if (!top.name.empty()) {
            m_positions[top.name].pop_back();
            if (top.flags & Boundary)
                m_boundaries.pop_back();
        }
        if (top.entry >= 0) {
            if (Entry* e = findEntry(top.entry))
                e->onStack = false;
        }
        if (top.flags & Marker)
            clearToMarker();
        m_stack.pop_back();
    }

    void popTo(const std::string& name) {
        const int at = lastPosition(name);
        if (at < 0)
            return;
        while (int(m_stack.size()) > at)
            pop();
    }

    void closeInScope(const std::string& name) {
        if (inScope(name))
            popTo(name);
    }

    void closeTopIf(const std::string& name) {
        if (!m_stack.empty() && m_stack.back().name == name)
            pop();
    }

    void closeListItem() {
        const int li = lastPosition("li");
        if (li > lastBoundary() && li > lastPosition("ul") && li > lastPosition("ol"))
            popTo("li");
    }

    // A new cell, row or row group closes the open one of the same table.
    void closeTablePart(const std::string& name) {
        const int table = lastPosition("table");
        auto closeAfterTable = [&](const std::string& part) {
            if (lastPosition(part) > table)
                popTo(part);
        };
        closeAfterTable("td");
        closeAfterTable("th");
        if (name == "td" || name == "th")
            return;
        closeAfterTable("tr");
        if (name == "tr")
            return;
        closeAfterTable("tbody");
        closeAfterTable("thead");
        closeAfterTable("tfoot");
    }

    Entry* findEntry(int id) {
        for (auto it = m_active.rbegin(); it != m_active.rend(); ++it) {
            if (it->id == id)
                return &*it;
        }
        return nullptr;
    }

    void clearToMarker() {
        while (!m_active.empty()) {
            const bool marker = m_active.back().marker;
            m_active.pop_back();
            if (marker)
                return;
        }
    }

    int addFormatting(const std::string& name, std::string_view attributes) {
        std::string key = name;
        key += ' ';
        key.append(attributes);
        int same = 0;
        size_t earliest = m_active.size();
        for (size_t i = m_active.size(); i-- > 0;) {
            if (m_active[i].marker)
                break;
            if (m_active[i].key == key) {
                ++same;
                earliest = i;
            }
        }
        if (same >= 3)
            m_active.erase(m_active.begin() + std::ptrdiff_t(earliest));
        const int id = m_nextId++;
        m_active.push_back(Entry{id, name, std::move(key), false, true});
        return id;
    }

    // The end tag of a formatting element (or a new <a> over an open one): its
    // entry leaves the list. Elements opened inside it stay open when the tag
    // was misnested, so its place on the stack is only blanked.
    bool closeFormatting(const std::string& name) {
        for (size_t i = m_active.size(); i-- > 0;) {
            const Entry& e = m_active[i];
            if (e.marker)
                return false;
            if (e.tag != name)
                continue;
            const int id = e.id;
            const bool onStack = e.onStack;
            m_active.erase(m_active.begin() + std::ptrdiff_t(i));
            if (onStack) {
                for (size_t s = m_stack.size(); s-- > 0;) {
                    if (m_stack[s].entry != id)
                        continue;
                    m_stack[s].entry = -1;
                    if (s + 1 == m_stack.size()) {
                        pop();
                    } else {
                        auto& positions = m_positions[m_stack[s].name];
                        for (auto p = positions.rbegin(); p != positions.rend(); ++p) {
                            if (*p == int(s)) {
                                positions.erase(std::next(p).base());
                                break;
                            }
                        }
                        m_stack[s].name.clear();
                    }
                    break;
                }
            }
            return true;
        }
        return false;
    }

    // Formatting elements closed by something else open again at the next text.
    void reconstruct() {
        if (m_active.empty() || m_active.back().marker || m_active.back().onStack)
            return;
        size_t first = m_active.size() - 1;
        while (first > 0 && !m_active[first - 1].marker && !m_active[first - 1].onStack)
            --first;
        for (size_t i = first; i < m_active.size(); ++i) {
            Entry& e = m_active[i];
            e.onStack = true;
            const std::string tag = e.tag;
            push(tag, flagsOf(tag), e.id);
            ++cost.reopened;
            if (overBounds())
                return;
        }
    }

    std::vector<Open> m_stack;
    std::unordered_map<std::string, std::vector<int>> m_positions;
    std::vector<int> m_boundaries;
    std::vector<Entry> m_active;
    int m_nextId = 0;
};

// Position just past the end tag `</name` (any case) from `from`, or the end.
qsizetype skipRawText(QByteArrayView s, qsizetype from, const std::string& name) {
    for (qsizetype i = from; i + 1 < s.size(); ++i) {
        if (s[i] != '<' || s[i + 1] != '/')
            continue;
        qsizetype j = 0;
        while (j < qsizetype(name.size()) && i + 2 + j < s.size() && lower(s[i + 2 + j]) == name[size_t(j)])
            ++j;
        if (j == qsizetype(name.size()))
            return i;
    }
    return s.size();
}

qsizetype find(QByteArrayView s, qsizetype from, std::string_view what) {
    const qsizetype at = s.indexOf(QByteArrayView(what.data(), qsizetype(what.size())), from);
    return at < 0 ? s.size() : at;
}

} // namespace

PageCost measurePage(QByteArrayView s) {
    TreeModel model;
    const qsizetype n = s.size();
    qsizetype i = 0;
    std::string name;
    while (i < n && !model.overBounds()) {
        if (s[i] != '<' || i + 1 >= n ||
            !(isAlpha(s[i + 1]) || s[i + 1] == '/' || s[i + 1] == '!' || s[i + 1] == '?')) {
            const qsizetype next = find(s, i + 1, "<");
            model.text();
            i = next;
            continue;
        }
        const char kind = s[i + 1];
        if (kind == '!' || kind == '?') {
            if (kind == '!' && i + 3 < n && s[i + 2] == '-' && s[i + 3] == '-')
                i = find(s, i + 4, "-->") + 3;
            else
                i = find(s, i + 2, ">") + 1;
            continue;
        }
        const bool end = kind == '/';
        qsizetype p = i + (end ? 2 : 1);
        if (end && (p >= n || !isAlpha(s[p]))) {
            // "</>" is dropped, "</3" is a bogus comment
            i = find(s, p, ">") + 1;
            continue;
        }
        name.clear();
        while (p < n && !isSpace(s[p]) && s[p] != '/' && s[p] != '>')
            name.push_back(lower(s[p++]));
        // Attributes: names, optional values (quoted values may hold '>').
        const qsizetype attributesStart = p;
        int attributes = 0;
        bool selfClosing = false;
        while (p < n && s[p] != '>') {
            if (isSpace(s[p])) {
                ++p;
                continue;
            }
            if (s[p] == '/') {
                selfClosing = p + 1 < n && s[p + 1] == '>';
                ++p;
                continue;
            }
            selfClosing = false;
            ++attributes;
            ++p;
            while (p < n && !isSpace(s[p]) && s[p] != '/' && s[p] != '>' && s[p] != '=')
                ++p;
            while (p < n && isSpace(s[p]))
                ++p;
            if (p < n && s[p] == '=') {
                ++p;
                while (p < n && isSpace(s[p]))
                    ++p;
                if (p < n && (s[p] == '"' || s[p] == '\'')) {
                    const char quote = s[p];
                    p = find(s, p + 1, std::string_view(&quote, 1)) + 1;
                } else {
                    while (p < n && !isSpace(s[p]) && s[p] != '>')
                        ++p;
                }
            }
        }
        const qsizetype tagEnd = p < n ? p + 1 : n;
        if (end) {
            model.endTag(name);
            i = tagEnd;
            continue;
        }
        if (attributes > model.cost.attributes)
            model.cost.attributes = attributes;
        model.startTag(name, std::string_view(s.data() + attributesStart, size_t(p - attributesStart)),
                       selfClosing);
        i = tagEnd;
        if (flagsOf(name) & RawText)
            i = name == "plaintext" ? n : skipRawText(s, i, name);
    }
    return model.cost;
}

bool withinPageBounds(QByteArrayView utf8) {
    if (utf8.size() > PageBounds::maxBytes)
        return false;
    const PageCost cost = measurePage(utf8);
    return cost.depth <= PageBounds::maxDepth && cost.attributes <= PageBounds::maxAttributes &&
           cost.reopened <= PageBounds::maxReopened;
}

} // namespace zv::html
