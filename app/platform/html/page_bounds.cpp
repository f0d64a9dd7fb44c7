#include "platform/html/page_bounds.h"

#include <gumbo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace zv::html {

namespace {

using Tag = GumboTag;

static_assert(GUMBO_TAG_LAST <= 192, "tag sets hold three words");

struct TagSet {
    uint64_t bits[3] = {};
    constexpr TagSet(std::initializer_list<Tag> tags) {
        for (Tag t : tags)
            bits[unsigned(t) / 64] |= uint64_t(1) << (unsigned(t) % 64);
    }
    constexpr bool has(Tag t) const {
        return unsigned(t) < GUMBO_TAG_LAST && ((bits[unsigned(t) / 64] >> (unsigned(t) % 64)) & 1) != 0;
    }
};

enum class Ns : uint8_t { Html, Svg, MathMl };

enum class Mode : uint8_t {
    Initial,
    BeforeHtml,
    BeforeHead,
    InHead,
    InHeadNoscript,
    AfterHead,
    InBody,
    Text,
    InTable,
    InTableText,
    InCaption,
    InColumnGroup,
    InTableBody,
    InRow,
    InCell,
    InSelect,
    InSelectInTable,
    InTemplate,
    AfterBody,
    InFrameset,
    AfterFrameset,
    AfterAfterBody,
    AfterAfterFrameset,
    None, // no template mode
};

enum class Lex : uint8_t { Data, RcData, RawText, Script, PlainText };

#define T(x) GUMBO_TAG_##x
// A tag set made once, at compile time.
#define SET(...)                                                                                             \
    ([] {                                                                                                    \
        static constexpr TagSet set{__VA_ARGS__};                                                            \
        return set;                                                                                          \
    }())

constexpr TagSet kHeadings{T(H1), T(H2), T(H3), T(H4), T(H5), T(H6)};
constexpr TagSet kFormatting{T(B), T(BIG),   T(CODE),   T(EM),     T(FONT), T(I),
                             T(S), T(SMALL), T(STRIKE), T(STRONG), T(TT),   T(U)};
constexpr TagSet kFormattingEnd{T(A),    T(B), T(BIG),   T(CODE),   T(EM),     T(FONT), T(I),
                                T(NOBR), T(S), T(SMALL), T(STRIKE), T(STRONG), T(TT),   T(U)};
constexpr TagSet kImpliedEnd{T(DD), T(DT), T(LI), T(OPTION), T(OPTGROUP), T(P), T(RP), T(RB), T(RT), T(RTC)};
constexpr TagSet kImpliedEndThorough{T(CAPTION),  T(COLGROUP), T(DD), T(DT),   T(LI),  T(OPTION),
                                     T(OPTGROUP), T(P),        T(RP), T(RT),   T(RTC), T(TBODY),
                                     T(TD),       T(TFOOT),    T(TH), T(HEAD), T(TR)};
constexpr TagSet kSpecialHtml{
    T(ADDRESS),    T(APPLET),  T(AREA),      T(ARTICLE), T(ASIDE),    T(BASE),     T(BASEFONT), T(BGSOUND),
    T(BLOCKQUOTE), T(BODY),    T(BR),        T(BUTTON),  T(CAPTION),  T(CENTER),   T(COL),      T(COLGROUP),
    T(DD),         T(DETAILS), T(DIR),       T(DIV),     T(DL),       T(DT),       T(EMBED),    T(FIELDSET),
    T(FIGCAPTION), T(FIGURE),  T(FOOTER),    T(FORM),    T(FRAME),    T(FRAMESET), T(H1),       T(H2),
    T(H3),         T(H4),      T(H5),        T(H6),      T(HEAD),     T(HEADER),   T(HGROUP),   T(HR),
    T(HTML),       T(IFRAME),  T(IMG),       T(INPUT),   T(LI),       T(LINK),     T(LISTING),  T(MARQUEE),
    T(MENU),       T(META),    T(NAV),       T(NOEMBED), T(NOFRAMES), T(NOSCRIPT), T(OBJECT),   T(OL),
    T(P),          T(PARAM),   T(PLAINTEXT), T(PRE),     T(SCRIPT),   T(SECTION),  T(SELECT),   T(STYLE),
    T(SUMMARY),    T(TABLE),   T(TBODY),     T(TD),      T(TEMPLATE), T(TEXTAREA), T(TFOOT),    T(TH),
    T(THEAD),      T(TITLE),   T(TR),        T(UL),      T(WBR),      T(XMP)};
constexpr TagSet kScopeHtml{T(APPLET), T(CAPTION), T(HTML),   T(TABLE),   T(TD),
                            T(TH),     T(MARQUEE), T(OBJECT), T(TEMPLATE)};
constexpr TagSet kMathIntegration{T(MI), T(MO), T(MN), T(MS), T(MTEXT)};
constexpr TagSet kBlockStart{T(ADDRESS), T(ARTICLE), T(ASIDE),   T(BLOCKQUOTE), T(CENTER),     T(DETAILS),
                             T(DIR),     T(DIV),     T(DL),      T(FIELDSET),   T(FIGCAPTION), T(FIGURE),
                             T(FOOTER),  T(HEADER),  T(HGROUP),  T(MENU),       T(MAIN),       T(NAV),
                             T(OL),      T(P),       T(SECTION), T(SUMMARY),    T(UL)};
constexpr TagSet kBlockEnd{T(ADDRESS),  T(ARTICLE),    T(ASIDE),   T(BLOCKQUOTE), T(BUTTON),
                           T(CENTER),   T(DETAILS),    T(DIR),     T(DIV),        T(DL),
                           T(FIELDSET), T(FIGCAPTION), T(FIGURE),  T(FOOTER),     T(HEADER),
                           T(HGROUP),   T(LISTING),    T(MAIN),    T(MENU),       T(NAV),
                           T(OL),       T(PRE),        T(SECTION), T(SUMMARY),    T(UL)};
constexpr TagSet kInHeadFromBody{T(BASE),     T(BASEFONT), T(BGSOUND), T(LINK),     T(META), T(MENUITEM),
                                 T(NOFRAMES), T(SCRIPT),   T(STYLE),   T(TEMPLATE), T(TITLE)};
constexpr TagSet kInHeadFromTemplate{T(BASE),     T(BASEFONT), T(BGSOUND), T(LINK),     T(META),
                                     T(NOFRAMES), T(SCRIPT),   T(STYLE),   T(TEMPLATE), T(TITLE)};
constexpr TagSet kForeignBreakout{
    T(B),      T(BIG),  T(BLOCKQUOTE), T(BODY),  T(BR),   T(CENTER), T(CODE),    T(DD),   T(DIV),
    T(DL),     T(DT),   T(EM),         T(EMBED), T(H1),   T(H2),     T(H3),      T(H4),   T(H5),
    T(H6),     T(HEAD), T(HR),         T(I),     T(IMG),  T(LI),     T(LISTING), T(MENU), T(META),
    T(NOBR),   T(OL),   T(P),          T(PRE),   T(RUBY), T(S),      T(SMALL),   T(SPAN), T(STRONG),
    T(STRIKE), T(SUB),  T(SUP),        T(TABLE), T(TT),   T(U),      T(UL),      T(VAR)};
constexpr TagSet kTableSections{T(TBODY), T(TFOOT), T(THEAD)};
constexpr TagSet kFosterTargets{T(TABLE), T(TBODY), T(TFOOT), T(THEAD), T(TR)};
constexpr TagSet kCellOrRowStart{T(CAPTION), T(COL), T(COLGROUP), T(TBODY), T(TD),
                                 T(TFOOT),   T(TH),  T(THEAD),    T(TR)};
constexpr TagSet kSelectInTable{T(CAPTION), T(TABLE), T(TBODY), T(TFOOT), T(THEAD), T(TR), T(TD), T(TH)};

// gumbo's tag for a lower-case name: its own names in a small open hash.
class TagNames {
public:
    TagNames() {
        for (int t = 0; t < GUMBO_TAG_UNKNOWN; ++t) {
            const char* name = gumbo_normalized_tagname(GumboTag(t));
            const std::string_view n(name);
            if (n.empty())
                continue;
            size_t h = hash(n);
            while (m_slots[h].name.data())
                h = (h + 1) & (kSlots - 1);
            m_slots[h] = Slot{n, GumboTag(t)};
        }
    }
    // Any case: the names are compared as the tokenizer lower-cases them.
    GumboTag find(std::string_view n) const {
        if (n.empty() || n.size() > 16)
            return GUMBO_TAG_UNKNOWN;
        for (size_t h = hash(n); m_slots[h].name.data(); h = (h + 1) & (kSlots - 1)) {
            const std::string_view known = m_slots[h].name;
            if (known.size() != n.size())
                continue;
            size_t i = 0;
            while (i < n.size() && lowerAscii(n[i]) == known[i])
                ++i;
            if (i == n.size())
                return m_slots[h].tag;
        }
        return GUMBO_TAG_UNKNOWN;
    }

private:
    static constexpr size_t kSlots = 1024;
    struct Slot {
        std::string_view name;
        GumboTag tag = GUMBO_TAG_UNKNOWN;
    };
    static char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
    static size_t hash(std::string_view n) {
        return (n.size() * 131 + size_t(uint8_t(lowerAscii(n[0]))) * 31 +
                size_t(uint8_t(lowerAscii(n.back()))) * 7 + size_t(uint8_t(lowerAscii(n[n.size() / 2])))) &
               (kSlots - 1);
    }
    Slot m_slots[kSlots];
};

const TagNames& tagNames() {
    static const TagNames names;
    return names;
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

// Names as gumbo's strncasecmp compares them: of one length, equal up to
// the first NUL both share.
bool sameUpToNul(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
        if (a[i] == '\0')
            return true;
    }
    return true;
}

bool sameWritten(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool equalsLower(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (lower(text[i]) != lowerWord[i])
            return false;
    }
    return true;
}

struct Attribute {
    std::string_view name; // as written: gumbo lower-cases it
    std::string_view value;
};

struct Token {
    enum Kind : uint8_t {
        StartTag,
        EndTag,
        Whitespace,
        Character,
        Null,
        Cdata,
        Comment,
        Doctype,
        Eof
    } kind = Eof;
    Tag tag = GUMBO_TAG_UNKNOWN;
    bool selfClosing = false;
    // How gumbo names a foreign element from the tag as written: a start
    // tag's name up to a blank or '/', an end tag's whole text.
    std::string_view written;
    std::vector<Attribute> attributes;

    bool start(Tag t) const { return kind == StartTag && tag == t; }
    bool end(Tag t) const { return kind == EndTag && tag == t; }
    bool startIn(const TagSet& s) const { return kind == StartTag && s.has(tag); }
    bool endIn(const TagSet& s) const { return kind == EndTag && s.has(tag); }
    bool text() const { return kind == Whitespace || kind == Character || kind == Null; }
    // The first of the tag's attributes with this name; gumbo drops the repeats.
    const Attribute* attribute(std::string_view lowerName) const {
        for (const Attribute& a : attributes) {
            if (equalsLower(a.name, lowerName))
                return &a;
        }
        return nullptr;
    }
};

// An element on the stack of open elements.
struct Open {
    int node = -1;
    Tag tag = GUMBO_TAG_UNKNOWN;
    Ns ns = Ns::Html;
    bool htmlIntegration = false;
    int name = -1; // foreign elements: index of the name as written
    int key = -1;  // formatting elements: index of the attribute key
};

struct Formatting {
    int node = -1; // -1 for a scope marker
    Tag tag = GUMBO_TAG_UNKNOWN;
    int key = -1;
};

constexpr int kDocument = -1;

// A node of the tree being built: its parent (the document is kDocument).
struct TreeNode {
    int parent;
    bool open = false;
    bool removed = false;
};

// The vectors of one pass, kept on the thread for the next page: a large new
// block would make the allocator merge the small blocks the last tree gumbo
// freed, which its next tree takes up again.
struct Workspace {
    std::vector<TreeNode> nodes;
    std::vector<Open> stack;
    std::vector<Formatting> formatting;
    std::vector<int> level;
    std::vector<int> path;
    std::vector<Attribute> attributes;

    static Workspace& forThisThread() {
        thread_local Workspace workspace;
        return workspace;
    }
    // What a large page left is not kept.
    void trim() {
        constexpr size_t keep = 256 * 1024; // bytes a vector may keep
        trimmed(nodes, keep);
        trimmed(stack, keep);
        trimmed(formatting, keep);
        trimmed(level, keep);
        trimmed(path, keep);
        trimmed(attributes, keep);
    }

private:
    template <typename T> static void trimmed(std::vector<T>& v, size_t keep) {
        if (v.capacity() * sizeof(T) > keep)
            std::vector<T>().swap(v);
    }
};

class TreeModel {
public:
    bool otherDoctype = false; // a doctype other than <!DOCTYPE html> came first
    PageCost cost;
    Lex lex = Lex::Data;
    bool cdataAllowed() const { return !m_stack.empty() && m_stack.back().ns != Ns::Html; }
    bool stopped = false;

    // `quirks` decides how a doctype other than <!DOCTYPE html> is read (see
    // initial()); without a doctype the page is in quirks mode either way.
    TreeModel(qsizetype bytes, Workspace& workspace, bool quirks)
        : m_doctypeQuirks(quirks), m_nodes(workspace.nodes), m_stack(workspace.stack),
          m_formatting(workspace.formatting), m_level(workspace.level), m_path(workspace.path) {
        m_nodes.clear();
        m_stack.clear();
        m_formatting.clear();
        m_nodes.reserve(size_t(bytes / 16) + 16);
        m_stack.reserve(64);
    }

    void process(const Token& token) {
        m_ignoreLinefeed = false;
        if (token.kind == Token::Comment)
            m_textPending = false;
        m_reprocess = true;
        for (int rounds = 0; m_reprocess && !stopped; ++rounds) {
            if (rounds > 64) { // no rule reprocesses a token this often
                stopped = true;
                cost.depth = PageBounds::maxDepth + 1;
                return;
            }
            m_reprocess = false;
            dispatch(token);
        }
    }

    // Whether a text token of this kind would change nothing: text inside a
    // cell or the body once its first character is in, in raw text, in a
    // select, more text for a table once it holds other than blanks, and
    // blanks between the parts of a table or of the head.
    bool textChangesNothing(Token::Kind kind) const {
        if (m_stack.empty() || m_stack.back().ns != Ns::Html)
            return false; // foreign content and integration points
        switch (m_mode) {
        case Mode::InBody:
        case Mode::InCell:
        case Mode::InCaption:
        case Mode::InTemplate:
        case Mode::None:
            // The body's rules: formatting to reconstruct, frameset no longer allowed.
            return kind == Token::Null ||
                   ((kind == Token::Whitespace || !m_framesetOk) && reconstructsNothing());
        case Mode::Text:
            return kind == Token::Character || kind == Token::Whitespace;
        case Mode::InSelect:
        case Mode::InSelectInTable:
            return true;
        case Mode::InTableText:
            return kind != Token::Character || m_tableTextNonSpace;
        case Mode::InTable:
        case Mode::InTableBody:
        case Mode::InRow:
            // Blanks go to the table's text and back, which holds nothing
            // more (unless text from foreign content still waits).
            return kind == Token::Whitespace && !m_textPending;
        case Mode::InHead:
        case Mode::InHeadNoscript:
        case Mode::AfterHead:
        case Mode::InColumnGroup:
            return kind == Token::Whitespace;
        default:
            return false;
        }
    }
    // What processing such a token leaves behind.
    void passText() { m_ignoreLinefeed = false; }

    // Right after pre, listing or textarea a first line feed is dropped.
    bool takeIgnoredLinefeed() {
        const bool was = m_ignoreLinefeed;
        m_ignoreLinefeed = false;
        return was;
    }

    // The depth of every element of the final tree (a removed body and what
    // it held are not in it), from each node's parent.
    void finish() {
        int depth = 0;
        std::vector<int>& level = m_level;
        level.assign(m_nodes.size(), 0); // 0: not yet known, -1: not in the tree
        std::vector<int>& path = m_path;
        for (size_t i = 0; i < m_nodes.size(); ++i) {
            int n = int(i);
            path.clear();
            while (n != kDocument && level[size_t(n)] == 0) {
                if (m_nodes[size_t(n)].removed || path.size() > m_nodes.size()) {
                    level[size_t(n)] = -1;
                    break;
                }
                path.push_back(n);
                n = m_nodes[size_t(n)].parent;
            }
            int base = n == kDocument ? 0 : level[size_t(n)];
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                base = base < 0 ? -1 : base + 1;
                level[size_t(*it)] = base;
            }
            depth = std::max(depth, base);
        }
        cost.depth = std::max(cost.depth, depth);
    }

private:
    // --- nodes and the stack ---
    using Node = TreeNode;
    const bool m_doctypeQuirks;
    std::vector<Node>& m_nodes;
    std::vector<Open>& m_stack;
    std::vector<Formatting>& m_formatting;
    std::vector<int>& m_level;
    std::vector<int>& m_path;
    std::vector<std::string> m_strings;
    std::vector<Mode> m_templateModes;
    Mode m_mode = Mode::Initial;
    Mode m_original = Mode::InBody;
    int m_head = -1;
    int m_form = -1;
    bool m_reprocess = false;
    bool m_framesetOk = true;
    bool m_foster = false;
    bool m_quirks = true;
    bool m_ignoreLinefeed = false;
    bool m_tableTextNonSpace = false;
    // Text waiting for its node, as gumbo buffers it until the next element,
    // pop or comment.
    bool m_textPending = false;

    // The page would reach an assertion of gumbo's, which ends the process.
    void breakParser() {
        cost.breaksParser = true;
        stopped = true;
    }

    int newNode(int parent) {
        m_nodes.push_back(Node{parent});
        return int(m_nodes.size()) - 1;
    }
    int& parentOf(int node) { return m_nodes[size_t(node)].parent; }
    int parentOf(int node) const { return m_nodes[size_t(node)].parent; }
    bool& isOpen(int node) { return m_nodes[size_t(node)].open; }

    Open& current() { return m_stack.back(); }
    bool currentIs(Tag t) const {
        return !m_stack.empty() && m_stack.back().ns == Ns::Html && m_stack.back().tag == t;
    }
    static bool isHtml(const Open& e, Tag t) { return e.ns == Ns::Html && e.tag == t; }

    void push(const Open& e) {
        m_textPending = false;
        m_stack.push_back(e);
        isOpen(e.node) = true;
        const int size = int(m_stack.size());
        if (size > cost.openElements) {
            cost.openElements = size;
            if (size > PageBounds::maxDepth) {
                cost.depth = std::max(cost.depth, size);
                stopped = true;
            }
        }
    }

    void pop() {
        m_textPending = false;
        if (m_stack.empty())
            return;
        isOpen(m_stack.back().node) = false;
        m_stack.pop_back();
    }

    void removeAt(size_t index) {
        isOpen(m_stack[index].node) = false;
        m_stack.erase(m_stack.begin() + std::ptrdiff_t(index));
    }

    int indexOfNode(int node) const {
        for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
            if (m_stack[size_t(i)].node == node)
                return i;
        }
        return -1;
    }

    static bool isSpecial(const Open& e) {
        switch (e.ns) {
        case Ns::Html:
            return kSpecialHtml.has(e.tag);
        case Ns::MathMl:
            return kMathIntegration.has(e.tag) || e.tag == T(ANNOTATION_XML);
        case Ns::Svg:
            return e.tag == T(FOREIGNOBJECT) || e.tag == T(DESC);
        }
        return false;
    }

    static bool isScopeBoundary(const Open& e) {
        switch (e.ns) {
        case Ns::Html:
            return kScopeHtml.has(e.tag);
        case Ns::MathMl:
            return kMathIntegration.has(e.tag) || e.tag == T(ANNOTATION_XML);
        case Ns::Svg:
            return e.tag == T(FOREIGNOBJECT) || e.tag == T(DESC) || e.tag == T(TITLE);
        }
        return false;
    }

    static bool isMathIntegration(const Open& e) { return e.ns == Ns::MathMl && kMathIntegration.has(e.tag); }

    enum class Scope { Default, List, Button, Table, Select };

    bool inScope(std::initializer_list<Tag> tags, Scope scope) const {
        for (size_t i = m_stack.size(); i-- > 0;) {
            const Open& e = m_stack[i];
            if (e.ns == Ns::Html) {
                for (Tag t : tags) {
                    if (e.tag == t)
                        return true;
                }
            }
            bool boundary = false;
            switch (scope) {
            case Scope::Default:
                boundary = isScopeBoundary(e);
                break;
            case Scope::List:
                boundary = isScopeBoundary(e) || isHtml(e, T(OL)) || isHtml(e, T(UL));
                break;
            case Scope::Button:
                boundary = isScopeBoundary(e) || isHtml(e, T(BUTTON));
                break;
            case Scope::Table:
                boundary = isHtml(e, T(HTML)) || isHtml(e, T(TABLE)) || isHtml(e, T(TEMPLATE));
                break;
            case Scope::Select:
                boundary = !(isHtml(e, T(OPTGROUP)) || isHtml(e, T(OPTION)));
                break;
            }
            if (boundary)
                return false;
        }
        return false;
    }
    bool inScope(Tag t, Scope scope = Scope::Default) const { return inScope({t}, scope); }

    bool hasOpen(Tag t) const {
        for (const Open& e : m_stack) {
            if (isHtml(e, t))
                return true;
        }
        return false;
    }

    bool nodeInScope(int node) const {
        for (size_t i = m_stack.size(); i-- > 0;) {
            if (m_stack[i].node == node)
                return true;
            if (isScopeBoundary(m_stack[i]))
                return false;
        }
        return false;
    }

    // Where a new node goes: the current node, or with foster parenting the
    // place before the last table.
    int insertionParent(int overrideTarget = -2) const {
        if (m_stack.empty())
            return kDocument;
        const Open* target = nullptr;
        int targetNode = overrideTarget;
        if (overrideTarget == -2) {
            target = &m_stack.back();
            targetNode = target->node;
        } else {
            for (const Open& e : m_stack) {
                if (e.node == overrideTarget)
                    target = &e;
            }
        }
        if (!m_foster || !target || target->ns != Ns::Html || !kFosterTargets.has(target->tag))
            return targetNode;
        int lastTemplate = -1;
        int lastTable = -1;
        for (size_t i = 0; i < m_stack.size(); ++i) {
            if (isHtml(m_stack[i], T(TEMPLATE)))
                lastTemplate = int(i);
            if (isHtml(m_stack[i], T(TABLE)))
                lastTable = int(i);
        }
        if (lastTemplate != -1 && (lastTable == -1 || lastTemplate > lastTable))
            return m_stack[size_t(lastTemplate)].node;
        if (lastTable == -1)
            return m_stack[0].node;
        const int tableParent = parentOf(m_stack[size_t(lastTable)].node);
        if (tableParent != kDocument)
            return tableParent;
        return m_stack[size_t(lastTable) - 1].node;
    }

    int storeString(std::string text) {
        m_strings.push_back(std::move(text));
        return int(m_strings.size()) - 1;
    }

    // Tag and attributes as the three-of-a-kind rule compares them.
    int attributeKey(const Token& token) {
        if (token.attributes.empty())
            return -1;
        // Names lower-cased as gumbo keeps them (the tokenizer dropped repeated ones).
        std::vector<std::pair<std::string, std::string_view>> unique;
        for (const Attribute& a : token.attributes) {
            std::string name(a.name);
            for (char& c : name)
                c = lower(c);
            unique.emplace_back(std::move(name), a.value);
        }
        std::sort(unique.begin(), unique.end());
        std::string key;
        for (const auto& [n, v] : unique) {
            key.append(n);
            key.push_back('\0');
            key.append(v);
            key.push_back('\0');
        }
        return storeString(std::move(key));
    }

    const std::string& stringAt(int index) const {
        static const std::string empty;
        return index < 0 ? empty : m_strings[size_t(index)];
    }

    Open& insertElement(const Token& token, Tag tag, Ns ns = Ns::Html) {
        Open e;
        e.node = newNode(insertionParent());
        e.tag = tag;
        e.ns = ns;
        if (ns != Ns::Html) {
            e.name = storeString(std::string(token.written));
            if (ns == Ns::Svg)
                e.htmlIntegration = tag == T(FOREIGNOBJECT) || tag == T(DESC) || tag == T(TITLE);
            else if (tag == T(ANNOTATION_XML)) {
                const Attribute* enc = token.attribute("encoding");
                e.htmlIntegration = enc && (equalsLower(enc->value, "text/html") ||
                                            equalsLower(enc->value, "application/xhtml+xml"));
            }
        } else if (kFormattingEnd.has(tag) && token.kind == Token::StartTag) {
            e.key = attributeKey(token);
        }
        push(e);
        return m_stack.back();
    }
    Open& insertElement(const Token& token) { return insertElement(token, token.tag); }
    Open& insertImplied(Tag tag) {
        static const Token none;
        return insertElement(none, tag);
    }
    void insertVoid(const Token& token) {
        insertElement(token);
        pop();
    }

    // --- the list of active formatting elements ---
    int formattingIndex(int node) const {
        for (int i = int(m_formatting.size()) - 1; i >= 0; --i) {
            if (m_formatting[size_t(i)].node == node)
                return i;
        }
        return -1;
    }

    void addFormatting(const Open& e) {
        int same = 0;
        int earliest = -1;
        for (int i = int(m_formatting.size()) - 1; i >= 0; --i) {
            const Formatting& f = m_formatting[size_t(i)];
            if (f.node < 0)
                break;
            if (f.tag == e.tag && stringAt(f.key) == stringAt(e.key)) {
                ++same;
                earliest = i;
            }
        }
        if (same >= 3)
            m_formatting.erase(m_formatting.begin() + earliest);
        m_formatting.push_back(Formatting{e.node, e.tag, e.key});
    }

    void addMarker() { m_formatting.push_back(Formatting{}); }

    void clearToMarker() {
        while (!m_formatting.empty()) {
            const bool marker = m_formatting.back().node < 0;
            m_formatting.pop_back();
            if (marker)
                return;
        }
    }

    bool reconstructsNothing() const {
        return m_formatting.empty() || m_formatting.back().node < 0 ||
               m_nodes[size_t(m_formatting.back().node)].open;
    }

    void reconstruct() {
        if (m_formatting.empty())
            return;
        size_t i = m_formatting.size() - 1;
        if (m_formatting[i].node < 0 || m_nodes[size_t(m_formatting[i].node)].open)
            return;
        while (i > 0 && m_formatting[i - 1].node >= 0 && !m_nodes[size_t(m_formatting[i - 1].node)].open)
            --i;
        cost.misnestedFormatting = true;
        for (; i < m_formatting.size(); ++i) {
            Formatting& f = m_formatting[i];
            Open e;
            e.node = newNode(insertionParent());
            e.tag = f.tag;
            e.key = f.key;
            f.node = e.node;
            push(e);
            if (++cost.reopened > PageBounds::maxReopened)
                stopped = true;
            if (stopped)
                return;
        }
    }

    // --- implied end tags ---
    void generateImpliedEndTags(Tag except = GUMBO_TAG_LAST) {
        while (!m_stack.empty() && current().ns == Ns::Html && kImpliedEnd.has(current().tag) &&
               current().tag != except)
            pop();
    }

    void closeTo(Tag target) {
        generateImpliedEndTags(target);
        while (!m_stack.empty() && !currentIs(target))
            pop();
        pop();
    }

    void closePInButtonScope() {
        if (inScope(T(P), Scope::Button))
            closeTo(T(P));
    }

    void closeListItem(bool li) {
        m_framesetOk = false;
        for (size_t i = m_stack.size(); i-- > 0;) {
            const Open& e = m_stack[i];
            if (li ? isHtml(e, T(LI)) : (isHtml(e, T(DD)) || isHtml(e, T(DT)))) {
                closeTo(e.tag);
                return;
            }
            if (isSpecial(e) && !isHtml(e, T(ADDRESS)) && !isHtml(e, T(DIV)) && !isHtml(e, T(P)))
                return;
        }
    }

    void popUntilPopped(Tag t) {
        while (!m_stack.empty()) {
            const bool done = currentIs(t);
            pop();
            if (done)
                return;
        }
    }

    bool closeTable() {
        if (!inScope(T(TABLE), Scope::Table))
            return false;
        popUntilPopped(T(TABLE));
        resetInsertionMode();
        return true;
    }

    void closeCell(Tag cell) {
        generateImpliedEndTags();
        popUntilPopped(cell);
        clearToMarker();
        m_mode = Mode::InRow;
    }

    void closeCurrentCell() { closeCell(inScope(T(TD), Scope::Table) ? T(TD) : T(TH)); }

    void closeSelect() {
        popUntilPopped(T(SELECT));
        resetInsertionMode();
    }

    void clearStackTo(const TagSet& stopAt) {
        while (!m_stack.empty() && !(current().ns == Ns::Html && (stopAt.has(current().tag))))
            pop();
    }
    void clearToTableContext() { clearStackTo(SET(T(HTML), T(TABLE), T(TEMPLATE))); }
    void clearToTableBodyContext() { clearStackTo(SET(T(HTML), T(TBODY), T(TFOOT), T(THEAD), T(TEMPLATE))); }
    void clearToRowContext() { clearStackTo(SET(T(HTML), T(TR), T(TEMPLATE))); }

    Mode currentTemplateMode() const { return m_templateModes.empty() ? Mode::None : m_templateModes.back(); }

    void resetInsertionMode() {
        for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
            const Open& e = m_stack[size_t(i)];
            const bool last = i == 0;
            Mode mode = Mode::None;
            // gumbo picks the mode by the tag alone, so an html element of
            // foreign content counts as the root here.
            switch (e.tag) {
            case T(SELECT):
                mode = Mode::InSelect;
                if (!last) {
                    for (int j = i; j > 0; --j) {
                        if (isHtml(m_stack[size_t(j)], T(TEMPLATE)))
                            break;
                        if (isHtml(m_stack[size_t(j)], T(TABLE))) {
                            mode = Mode::InSelectInTable;
                            break;
                        }
                    }
                }
                break;
            case T(TD):
            case T(TH):
                mode = last ? Mode::InBody : Mode::InCell;
                break;
            case T(TR):
                mode = Mode::InRow;
                break;
            case T(TBODY):
            case T(THEAD):
            case T(TFOOT):
                mode = Mode::InTableBody;
                break;
            case T(CAPTION):
                mode = Mode::InCaption;
                break;
            case T(COLGROUP):
                mode = Mode::InColumnGroup;
                break;
            case T(TABLE):
                mode = Mode::InTable;
                break;
            case T(TEMPLATE):
                mode = currentTemplateMode();
                break;
            case T(HEAD):
                mode = last ? Mode::InBody : Mode::InHead;
                break;
            case T(BODY):
                mode = Mode::InBody;
                break;
            case T(FRAMESET):
                mode = Mode::InFrameset;
                break;
            case T(HTML):
                mode = m_head >= 0 ? Mode::AfterHead : Mode::BeforeHead;
                break;
            default:
                mode = last ? Mode::InBody : Mode::None;
                break;
            }
            if (mode != Mode::None && e.ns != Ns::Html && e.tag != T(HTML) && !last) {
                // An svg tr, td, select or table sets the html one's mode
                // without the html element that mode's rules take for granted:
                // gumbo then reaches its assertions (the end of the process)
                // by many paths. No real page nests these in svg or math.
                breakParser();
                return;
            }
            if (mode != Mode::None) {
                m_mode = mode;
                return;
            }
        }
        m_mode = Mode::InBody;
    }

    // --- the adoption agency ---
    void adoptionAgency(Tag subject) {
        if (m_stack.empty())
            return;
        const Open& top = current();
        if (top.ns == Ns::Html && top.tag == subject && formattingIndex(top.node) < 0) {
            pop();
            return;
        }
        for (int round = 0; round < 8; ++round) {
            int fi = -1;
            for (int j = int(m_formatting.size()) - 1; j >= 0; --j) {
                if (m_formatting[size_t(j)].node < 0)
                    return;
                if (m_formatting[size_t(j)].tag == subject) {
                    fi = j;
                    break;
                }
            }
            if (fi < 0)
                return;
            const int formattingNode = m_formatting[size_t(fi)].node;
            const int fIndex = indexOfNode(formattingNode);
            if (fIndex < 0) {
                m_formatting.erase(m_formatting.begin() + fi);
                return;
            }
            if (!inScope(m_stack[size_t(fIndex)].tag))
                return;
            int fbIndex = -1;
            for (size_t j = size_t(fIndex); j < m_stack.size(); ++j) {
                if (isSpecial(m_stack[j])) {
                    fbIndex = int(j);
                    break;
                }
            }
            if (fbIndex < 0) {
                while (!m_stack.empty() && current().node != formattingNode)
                    pop();
                pop();
                m_formatting.erase(m_formatting.begin() + formattingIndex(formattingNode));
                return;
            }
            cost.misnestedFormatting = true;
            const int commonAncestor = m_stack[size_t(fIndex) - 1].node;
            const int furthestBlock = m_stack[size_t(fbIndex)].node;
            int bookmark = formattingIndex(formattingNode) + 1;
            int node = furthestBlock;
            int lastNode = furthestBlock;
            int savedIndex = fbIndex;
            for (int j = 1;; ++j) {
                int nodeIndex = indexOfNode(node);
                if (nodeIndex < 0)
                    nodeIndex = savedIndex;
                savedIndex = --nodeIndex;
                if (nodeIndex <= 0)
                    break;
                node = m_stack[size_t(nodeIndex)].node;
                if (node == formattingNode)
                    break;
                const int fIdx = formattingIndex(node);
                if (j > 3 && fIdx >= 0) {
                    m_formatting.erase(m_formatting.begin() + fIdx);
                    if (fIdx < bookmark)
                        --bookmark;
                    continue;
                }
                if (fIdx < 0) {
                    removeAt(size_t(nodeIndex));
                    continue;
                }
                const int clone = newNode(kDocument);
                m_formatting[size_t(fIdx)].node = clone;
                isOpen(node) = false;
                m_stack[size_t(nodeIndex)].node = clone;
                isOpen(clone) = true;
                node = clone;
                if (lastNode == furthestBlock)
                    bookmark = fIdx + 1;
                parentOf(lastNode) = clone;
                lastNode = clone;
            }
            parentOf(lastNode) = insertionParent(commonAncestor);
            // The new formatting element takes the furthest block's children:
            // it keeps the furthest block's node, and the block gets a new one.
            const int newBlock = newNode(parentOf(furthestBlock));
            parentOf(furthestBlock) = newBlock;
            if (m_form == furthestBlock)
                m_form = newBlock;
            if (m_head == furthestBlock)
                m_head = newBlock;
            const int fbAt = indexOfNode(furthestBlock);
            m_stack[size_t(fbAt)].node = newBlock;
            isOpen(newBlock) = true;
            Formatting moved = m_formatting[size_t(formattingIndex(formattingNode))];
            Open ne;
            ne.node = furthestBlock; // stays open as the new formatting element
            ne.tag = moved.tag;
            ne.key = moved.key;
            int oldAt = formattingIndex(formattingNode);
            if (oldAt < bookmark)
                --bookmark;
            m_formatting.erase(m_formatting.begin() + oldAt);
            moved.node = furthestBlock;
            bookmark = std::clamp(bookmark, 0, int(m_formatting.size()));
            m_formatting.insert(m_formatting.begin() + bookmark, moved);
            removeAt(size_t(indexOfNode(formattingNode)));
            const int insertAt = indexOfNode(newBlock) + 1;
            m_stack.insert(m_stack.begin() + insertAt, ne);
            isOpen(furthestBlock) = true;
            if (int(m_stack.size()) > cost.openElements)
                cost.openElements = int(m_stack.size());
        }
    }

    // --- dispatch ---
    void dispatch(const Token& t) {
        const Open* cur = m_stack.empty() ? nullptr : &m_stack.back();
        const bool html =
            !cur || cur->ns == Ns::Html ||
            (isMathIntegration(*cur) &&
             (t.text() || (t.kind == Token::StartTag && t.tag != T(MGLYPH) && t.tag != T(MALIGNMARK)))) ||
            (cur->ns == Ns::MathMl && cur->tag == T(ANNOTATION_XML) && t.start(T(SVG))) ||
            (cur->htmlIntegration && (t.kind == Token::StartTag || t.text())) || t.kind == Token::Eof;
        if (html)
            htmlContent(t);
        else
            foreignContent(t);
    }

    void htmlContent(const Token& t) {
        switch (m_mode) {
        case Mode::Initial:
            return initial(t);
        case Mode::BeforeHtml:
            return beforeHtml(t);
        case Mode::BeforeHead:
            return beforeHead(t);
        case Mode::InHead:
            return inHead(t);
        case Mode::InHeadNoscript:
            return inHeadNoscript(t);
        case Mode::AfterHead:
            return afterHead(t);
        case Mode::InBody:
            return inBody(t);
        case Mode::Text:
            return text(t);
        case Mode::InTable:
            return inTable(t);
        case Mode::InTableText:
            return inTableText(t);
        case Mode::InCaption:
            return inCaption(t);
        case Mode::InColumnGroup:
            return inColumnGroup(t);
        case Mode::InTableBody:
            return inTableBody(t);
        case Mode::InRow:
            return inRow(t);
        case Mode::InCell:
            return inCell(t);
        case Mode::InSelect:
            return inSelect(t);
        case Mode::InSelectInTable:
            return inSelectInTable(t);
        case Mode::InTemplate:
            return inTemplate(t);
        case Mode::AfterBody:
            return afterBody(t);
        case Mode::InFrameset:
            return inFrameset(t);
        case Mode::AfterFrameset:
            return afterFrameset(t);
        case Mode::AfterAfterBody:
            return afterAfterBody(t);
        case Mode::AfterAfterFrameset:
            return afterAfterFrameset(t);
        case Mode::None:
            return inBody(t);
        }
    }

    void initial(const Token& t) {
        if (t.kind == Token::Whitespace || t.kind == Token::Comment)
            return;
        if (t.kind == Token::Doctype) {
            // The tokenizer marks any doctype but the plain one. Which of those
            // put the parser in quirks mode hangs on public and system
            // identifiers and on how the tokenizer reads odd ones; neither
            // reading is always the deeper (without quirks a table closes an
            // open paragraph, and formatting elements reopen), so such pages
            // are measured both ways.
            otherDoctype = t.selfClosing;
            m_quirks = t.selfClosing && m_doctypeQuirks;
            m_mode = Mode::BeforeHtml;
            return;
        }
        m_quirks = true;
        m_mode = Mode::BeforeHtml;
        m_reprocess = true;
    }

    void beforeHtml(const Token& t) {
        if (t.kind == Token::Doctype || t.kind == Token::Comment || t.kind == Token::Whitespace)
            return;
        if (t.start(T(HTML))) {
            insertElement(t);
            m_mode = Mode::BeforeHead;
            return;
        }
        if (t.kind == Token::EndTag && !SET(T(HEAD), T(BODY), T(HTML), T(BR)).has(t.tag))
            return;
        insertImplied(T(HTML));
        m_mode = Mode::BeforeHead;
        m_reprocess = true;
    }

    void beforeHead(const Token& t) {
        if (t.kind == Token::Doctype || t.kind == Token::Comment || t.kind == Token::Whitespace)
            return;
        if (t.start(T(HEAD))) {
            m_head = insertElement(t).node;
            m_mode = Mode::InHead;
            return;
        }
        if (t.kind == Token::EndTag && !SET(T(HEAD), T(BODY), T(HTML), T(BR)).has(t.tag))
            return;
        m_head = insertImplied(T(HEAD)).node;
        m_mode = Mode::InHead;
        m_reprocess = true;
    }

    void genericText(const Token& t, Lex state) {
        insertElement(t);
        lex = state;
        m_original = m_mode;
        m_mode = Mode::Text;
    }

    void inHead(const Token& t) {
        if (t.kind == Token::Whitespace || t.kind == Token::Doctype || t.kind == Token::Comment)
            return;
        if (t.start(T(HTML)))
            return inBody(t);
        if (t.startIn(SET(T(BASE), T(BASEFONT), T(BGSOUND), T(MENUITEM), T(LINK), T(META))))
            return insertVoid(t);
        if (t.start(T(TITLE)))
            return genericText(t, Lex::RcData);
        if (t.startIn(SET(T(NOFRAMES), T(STYLE))))
            return genericText(t, Lex::RawText);
        if (t.start(T(NOSCRIPT))) {
            insertElement(t);
            m_mode = Mode::InHeadNoscript;
            return;
        }
        if (t.start(T(SCRIPT)))
            return genericText(t, Lex::Script);
        if (t.end(T(HEAD))) {
            pop();
            m_mode = Mode::AfterHead;
            return;
        }
        if (t.endIn(SET(T(BODY), T(HTML), T(BR)))) {
            pop();
            m_mode = Mode::AfterHead;
            m_reprocess = true;
            return;
        }
        if (t.start(T(TEMPLATE))) {
            insertElement(t);
            addMarker();
            m_framesetOk = false;
            m_mode = Mode::InTemplate;
            m_templateModes.push_back(Mode::InTemplate);
            return;
        }
        if (t.end(T(TEMPLATE))) {
            if (!hasOpen(T(TEMPLATE)))
                return;
            while (!m_stack.empty() && current().ns == Ns::Html && kImpliedEndThorough.has(current().tag))
                pop();
            popUntilPopped(T(TEMPLATE));
            clearToMarker();
            if (!m_templateModes.empty())
                m_templateModes.pop_back();
            resetInsertionMode();
            return;
        }
        if (t.start(T(HEAD)) || t.kind == Token::EndTag)
            return;
        pop();
        m_mode = Mode::AfterHead;
        m_reprocess = true;
    }

    void inHeadNoscript(const Token& t) {
        if (t.kind == Token::Doctype)
            return;
        if (t.start(T(HTML)))
            return inBody(t);
        if (t.end(T(NOSCRIPT))) {
            pop();
            m_mode = Mode::InHead;
            return;
        }
        if (t.kind == Token::Whitespace || t.kind == Token::Comment ||
            t.startIn(SET(T(BASEFONT), T(BGSOUND), T(LINK), T(META), T(NOFRAMES), T(STYLE))))
            return inHead(t);
        if (t.startIn(SET(T(HEAD), T(NOSCRIPT))) || (t.kind == Token::EndTag && t.tag != T(BR)))
            return;
        pop();
        m_mode = Mode::InHead;
        m_reprocess = true;
    }

    void afterHead(const Token& t) {
        if (t.kind == Token::Whitespace || t.kind == Token::Doctype || t.kind == Token::Comment)
            return;
        if (t.start(T(HTML)))
            return inBody(t);
        if (t.start(T(BODY))) {
            insertElement(t);
            m_framesetOk = false;
            m_mode = Mode::InBody;
            return;
        }
        if (t.start(T(FRAMESET))) {
            insertElement(t);
            m_mode = Mode::InFrameset;
            return;
        }
        if (t.startIn(SET(T(BASE), T(BASEFONT), T(BGSOUND), T(LINK), T(META), T(NOFRAMES), T(SCRIPT),
                          T(STYLE), T(TEMPLATE), T(TITLE)))) {
            if (m_head < 0)
                return inHead(t);
            Open head;
            head.node = m_head;
            head.tag = T(HEAD);
            push(head);
            inHead(t);
            for (size_t i = 0; i < m_stack.size(); ++i) {
                if (m_stack[i].node == m_head) {
                    removeAt(i);
                    break;
                }
            }
            return;
        }
        if (t.end(T(TEMPLATE)))
            return inHead(t);
        if (t.start(T(HEAD)) || (t.kind == Token::EndTag && !SET(T(BODY), T(HTML), T(BR)).has(t.tag)))
            return;
        insertImplied(T(BODY));
        m_mode = Mode::InBody;
        m_reprocess = true;
    }

    void inBody(const Token& t) {
        switch (t.kind) {
        case Token::Null:
        case Token::Comment:
        case Token::Doctype:
            return;
        case Token::Whitespace:
            return reconstruct();
        case Token::Character:
        case Token::Cdata:
            reconstruct();
            m_framesetOk = false;
            return;
        case Token::Eof:
            if (currentTemplateMode() != Mode::None)
                inTemplate(t);
            return;
        case Token::StartTag:
            return inBodyStart(t);
        case Token::EndTag:
            return inBodyEnd(t);
        }
    }

    void inBodyStart(const Token& t) {
        const Tag tag = t.tag;
        if (tag == T(HTML))
            return;
        if (kInHeadFromBody.has(tag))
            return inHead(t);
        if (tag == T(BODY)) {
            if (m_stack.size() >= 2 && isHtml(m_stack[1], T(BODY)) && !hasOpen(T(TEMPLATE)))
                m_framesetOk = false;
            return;
        }
        if (tag == T(FRAMESET)) {
            if (m_stack.size() < 2 || !isHtml(m_stack[1], T(BODY)) || !m_framesetOk)
                return;
            const int body = m_stack[1].node;
            while (m_stack.size() > 1)
                pop();
            clearAllFormattingToMarker();
            m_nodes[size_t(body)].removed = true;
            insertElement(t);
            m_mode = Mode::InFrameset;
            return;
        }
        if (kBlockStart.has(tag)) {
            closePInButtonScope();
            insertElement(t);
            return;
        }
        if (kHeadings.has(tag)) {
            closePInButtonScope();
            if (!m_stack.empty() && current().ns == Ns::Html && kHeadings.has(current().tag))
                pop();
            insertElement(t);
            return;
        }
        if (tag == T(PRE) || tag == T(LISTING)) {
            closePInButtonScope();
            insertElement(t);
            m_ignoreLinefeed = true;
            m_framesetOk = false;
            return;
        }
        if (tag == T(FORM)) {
            const bool inTemplate = hasOpen(T(TEMPLATE));
            if (m_form >= 0 && !inTemplate)
                return;
            closePInButtonScope();
            const int node = insertElement(t).node;
            if (!inTemplate)
                m_form = node;
            return;
        }
        if (tag == T(LI) || tag == T(DD) || tag == T(DT)) {
            closeListItem(tag == T(LI));
            closePInButtonScope();
            insertElement(t);
            return;
        }
        if (tag == T(PLAINTEXT)) {
            closePInButtonScope();
            insertElement(t);
            lex = Lex::PlainText;
            return;
        }
        if (tag == T(BUTTON)) {
            if (inScope(T(BUTTON))) {
                closeTo(T(BUTTON));
                m_reprocess = true;
                return;
            }
            reconstruct();
            insertElement(t);
            m_framesetOk = false;
            return;
        }
        if (tag == T(A)) {
            for (int i = int(m_formatting.size()) - 1; i >= 0; --i) {
                if (m_formatting[size_t(i)].node < 0)
                    break;
                if (m_formatting[size_t(i)].tag == T(A)) {
                    adoptionAgency(T(A));
                    for (int k = int(m_formatting.size()) - 1; k >= 0; --k) {
                        if (m_formatting[size_t(k)].node < 0)
                            break;
                        if (m_formatting[size_t(k)].tag == T(A)) {
                            const int node = m_formatting[size_t(k)].node;
                            m_formatting.erase(m_formatting.begin() + k);
                            const int at = indexOfNode(node);
                            if (at >= 0)
                                removeAt(size_t(at));
                            break;
                        }
                    }
                    break;
                }
            }
            reconstruct();
            addFormatting(insertElement(t));
            return;
        }
        if (kFormatting.has(tag)) {
            reconstruct();
            addFormatting(insertElement(t));
            return;
        }
        if (tag == T(NOBR)) {
            reconstruct();
            if (inScope(T(NOBR))) {
                adoptionAgency(T(NOBR));
                reconstruct();
            }
            addFormatting(insertElement(t));
            return;
        }
        if (tag == T(APPLET) || tag == T(MARQUEE) || tag == T(OBJECT)) {
            reconstruct();
            insertElement(t);
            addMarker();
            m_framesetOk = false;
            return;
        }
        if (tag == T(TABLE)) {
            if (!m_quirks)
                closePInButtonScope();
            insertElement(t);
            m_framesetOk = false;
            m_mode = Mode::InTable;
            return;
        }
        if (SET(T(AREA), T(BR), T(EMBED), T(IMG), T(IMAGE), T(KEYGEN), T(WBR)).has(tag)) {
            reconstruct();
            insertVoid(t);
            m_framesetOk = false;
            return;
        }
        if (tag == T(INPUT)) {
            const Attribute* type = t.attribute("type");
            if (!type || !equalsLower(type->value, "hidden"))
                m_framesetOk = false;
            reconstruct();
            insertVoid(t);
            return;
        }
        if (tag == T(PARAM) || tag == T(SOURCE) || tag == T(TRACK))
            return insertVoid(t);
        if (tag == T(HR)) {
            closePInButtonScope();
            insertVoid(t);
            m_framesetOk = false;
            return;
        }
        if (tag == T(TEXTAREA)) {
            genericText(t, Lex::RcData);
            m_ignoreLinefeed = true;
            m_framesetOk = false;
            return;
        }
        if (tag == T(XMP)) {
            closePInButtonScope();
            reconstruct();
            m_framesetOk = false;
            genericText(t, Lex::RawText);
            return;
        }
        if (tag == T(IFRAME)) {
            m_framesetOk = false;
            genericText(t, Lex::RawText);
            return;
        }
        if (tag == T(NOEMBED))
            return genericText(t, Lex::RawText);
        if (tag == T(SELECT)) {
            reconstruct();
            insertElement(t);
            m_framesetOk = false;
            const bool table = m_mode == Mode::InTable || m_mode == Mode::InCaption ||
                               m_mode == Mode::InTableBody || m_mode == Mode::InRow || m_mode == Mode::InCell;
            m_mode = table ? Mode::InSelectInTable : Mode::InSelect;
            return;
        }
        if (tag == T(OPTION) || tag == T(OPTGROUP)) {
            if (currentIs(T(OPTION)))
                pop();
            reconstruct();
            insertElement(t);
            return;
        }
        if (SET(T(RB), T(RP), T(RT), T(RTC)).has(tag)) {
            const Tag except = (tag == T(RT) || tag == T(RP)) ? T(RTC) : GUMBO_TAG_LAST;
            if (inScope(T(RUBY)))
                generateImpliedEndTags(except);
            insertElement(t);
            return;
        }
        if (tag == T(MATH) || tag == T(SVG)) {
            reconstruct();
            insertElement(t, tag, tag == T(MATH) ? Ns::MathMl : Ns::Svg);
            if (t.selfClosing)
                pop();
            return;
        }
        if (SET(T(CAPTION), T(COL), T(COLGROUP), T(FRAME), T(HEAD), T(TBODY), T(TD), T(TFOOT), T(TH),
                T(THEAD), T(TR))
                .has(tag))
            return;
        if (tag == T(ISINDEX)) {
            // Spelled out as a form with a rule, a labelled input and a rule.
            if (m_form >= 0 && !hasOpen(T(TEMPLATE)))
                return;
            closePInButtonScope();
            m_framesetOk = false;
            insertImplied(T(FORM));
            insertImplied(T(HR));
            pop();
            insertImplied(T(LABEL));
            insertImplied(T(INPUT));
            pop();
            pop();
            insertImplied(T(HR));
            pop();
            pop();
            return;
        }
        reconstruct();
        insertElement(t);
    }

    void clearAllFormattingToMarker() { clearToMarker(); }

    void inBodyEnd(const Token& t) {
        const Tag tag = t.tag;
        if (tag == T(TEMPLATE))
            return inHead(t);
        if (tag == T(BODY) || tag == T(HTML)) {
            if (!inScope(T(BODY)))
                return;
            if (m_stack.size() < 2 || !isHtml(m_stack[1], T(BODY))) {
                breakParser(); // gumbo asserts the body is second on the stack
                return;
            }
            m_mode = Mode::AfterBody;
            if (tag == T(HTML))
                m_reprocess = true;
            return;
        }
        if (kBlockEnd.has(tag)) {
            if (inScope(tag))
                closeTo(tag);
            return;
        }
        if (tag == T(FORM)) {
            if (hasOpen(T(TEMPLATE))) {
                if (!inScope(T(FORM)))
                    return;
                generateImpliedEndTags();
                if (!currentIs(T(FORM)))
                    return;
                popUntilPopped(T(FORM));
                return;
            }
            const int node = m_form;
            m_form = -1;
            if (node < 0 || !nodeInScope(node))
                return;
            generateImpliedEndTags();
            const int at = indexOfNode(node);
            if (at >= 0)
                removeAt(size_t(at));
            return;
        }
        if (tag == T(P)) {
            if (!inScope(T(P), Scope::Button)) {
                insertImplied(T(P));
                m_reprocess = true;
                return;
            }
            closeTo(T(P));
            return;
        }
        if (tag == T(LI)) {
            if (inScope(T(LI), Scope::List))
                closeTo(T(LI));
            return;
        }
        if (tag == T(DD) || tag == T(DT)) {
            if (inScope(tag))
                closeTo(tag);
            return;
        }
        if (kHeadings.has(tag)) {
            if (!inScope({T(H1), T(H2), T(H3), T(H4), T(H5), T(H6)}, Scope::Default))
                return;
            generateImpliedEndTags();
            while (!m_stack.empty()) {
                const bool heading = current().ns == Ns::Html && kHeadings.has(current().tag);
                pop();
                if (heading)
                    return;
            }
            return;
        }
        if (kFormattingEnd.has(tag))
            return adoptionAgency(tag);
        if (tag == T(APPLET) || tag == T(MARQUEE) || tag == T(OBJECT)) {
            if (!inScope(tag, Scope::Table))
                return;
            closeTo(tag);
            clearToMarker();
            return;
        }
        if (tag == T(BR)) {
            reconstruct();
            insertImplied(T(BR));
            pop();
            return;
        }
        for (size_t i = m_stack.size(); i-- > 0;) {
            const Open& e = m_stack[i];
            if (isHtml(e, tag)) {
                generateImpliedEndTags(tag);
                while (m_stack.size() > i)
                    pop();
                return;
            }
            if (isSpecial(e))
                return;
        }
    }

    void text(const Token& t) {
        if (t.kind == Token::Character || t.kind == Token::Whitespace || t.kind == Token::Cdata)
            return;
        if (t.kind == Token::Eof)
            m_reprocess = true;
        pop();
        m_mode = m_original;
    }

    void inTable(const Token& t) {
        if ((t.kind == Token::Character || t.kind == Token::Whitespace) && m_textPending) {
            // gumbo asserts here (text from foreign content still buffered).
            breakParser();
            return;
        }
        if (t.kind == Token::Character || t.kind == Token::Whitespace) {
            m_original = m_mode;
            m_mode = Mode::InTableText;
            m_tableTextNonSpace = false;
            m_reprocess = true;
            return;
        }
        if (t.kind == Token::Doctype || t.kind == Token::Comment)
            return;
        if (t.start(T(CAPTION))) {
            clearToTableContext();
            addMarker();
            insertElement(t);
            m_mode = Mode::InCaption;
            return;
        }
        if (t.start(T(COLGROUP))) {
            clearToTableContext();
            insertElement(t);
            m_mode = Mode::InColumnGroup;
            return;
        }
        if (t.start(T(COL))) {
            clearToTableContext();
            insertImplied(T(COLGROUP));
            m_mode = Mode::InColumnGroup;
            m_reprocess = true;
            return;
        }
        if (t.startIn(SET(T(TBODY), T(TFOOT), T(THEAD), T(TD), T(TH), T(TR)))) {
            clearToTableContext();
            m_mode = Mode::InTableBody;
            if (t.startIn(SET(T(TD), T(TH), T(TR)))) {
                insertImplied(T(TBODY));
                m_reprocess = true;
            } else {
                insertElement(t);
            }
            return;
        }
        if (t.start(T(TABLE))) {
            if (closeTable())
                m_reprocess = true;
            return;
        }
        if (t.end(T(TABLE))) {
            closeTable();
            return;
        }
        if (t.endIn(SET(T(BODY), T(CAPTION), T(COL), T(COLGROUP), T(HTML), T(TBODY), T(TD), T(TFOOT), T(TH),
                        T(THEAD), T(TR))))
            return;
        if (t.startIn(SET(T(STYLE), T(SCRIPT), T(TEMPLATE))) || t.end(T(TEMPLATE)))
            return inHead(t);
        if (t.start(T(INPUT))) {
            // A value with a character reference may read "hidden" once
            // decoded; kept in the table, the deeper of the two places.
            const Attribute* type = t.attribute("type");
            if (type &&
                (equalsLower(type->value, "hidden") || type->value.find('&') != std::string_view::npos)) {
                insertVoid(t);
                return;
            }
        }
        if (t.start(T(FORM))) {
            if (m_form >= 0 || hasOpen(T(TEMPLATE)))
                return;
            m_form = insertElement(t).node;
            pop();
            return;
        }
        if (t.kind == Token::Eof)
            return inBody(t);
        m_foster = true;
        inBody(t);
        m_foster = false;
    }

    void inTableText(const Token& t) {
        if (t.kind == Token::Null)
            return;
        if (t.kind == Token::Character || t.kind == Token::Whitespace) {
            if (t.kind == Token::Character)
                m_tableTextNonSpace = true;
            return;
        }
        if (m_tableTextNonSpace) {
            m_foster = true;
            reconstruct();
            m_foster = false;
            m_framesetOk = false;
        }
        m_textPending = false;
        m_mode = m_original;
        m_reprocess = true;
    }

    void inCaption(const Token& t) {
        if (t.end(T(CAPTION))) {
            if (!inScope(T(CAPTION), Scope::Table))
                return;
            generateImpliedEndTags();
            popUntilPopped(T(CAPTION));
            clearToMarker();
            m_mode = Mode::InTable;
            return;
        }
        if (t.startIn(kCellOrRowStart) || t.end(T(TABLE))) {
            if (!inScope(T(CAPTION), Scope::Table))
                return;
            popUntilPopped(T(CAPTION));
            clearToMarker();
            m_mode = Mode::InTable;
            m_reprocess = true;
            return;
        }
        if (t.endIn(
                {T(BODY), T(COL), T(COLGROUP), T(HTML), T(TBODY), T(TD), T(TFOOT), T(TH), T(THEAD), T(TR)}))
            return;
        inBody(t);
    }

    void inColumnGroup(const Token& t) {
        if (t.kind == Token::Whitespace || t.kind == Token::Doctype || t.kind == Token::Comment)
            return;
        if (t.start(T(HTML)))
            return inBody(t);
        if (t.start(T(COL)))
            return insertVoid(t);
        if (t.end(T(COLGROUP))) {
            if (!currentIs(T(COLGROUP)))
                return;
            pop();
            m_mode = Mode::InTable;
            return;
        }
        if (t.end(T(COL)))
            return;
        if (t.start(T(TEMPLATE)) || t.end(T(TEMPLATE)))
            return inHead(t);
        if (t.kind == Token::Eof)
            return inBody(t);
        if (!currentIs(T(COLGROUP)))
            return;
        pop();
        m_mode = Mode::InTable;
        m_reprocess = true;
    }

    void inTableBody(const Token& t) {
        if (t.start(T(TR))) {
            clearToTableBodyContext();
            insertElement(t);
            m_mode = Mode::InRow;
            return;
        }
        if (t.startIn(SET(T(TD), T(TH)))) {
            clearToTableBodyContext();
            insertImplied(T(TR));
            m_mode = Mode::InRow;
            m_reprocess = true;
            return;
        }
        if (t.endIn(kTableSections)) {
            if (!inScope(t.tag, Scope::Table))
                return;
            clearToTableBodyContext();
            pop();
            m_mode = Mode::InTable;
            return;
        }
        if (t.startIn(SET(T(CAPTION), T(COL), T(COLGROUP), T(TBODY), T(TFOOT), T(THEAD))) ||
            t.end(T(TABLE))) {
            if (!inScope({T(TBODY), T(THEAD), T(TFOOT)}, Scope::Table))
                return;
            clearToTableBodyContext();
            pop();
            m_mode = Mode::InTable;
            m_reprocess = true;
            return;
        }
        if (t.endIn(SET(T(BODY), T(CAPTION), T(COL), T(TR), T(COLGROUP), T(HTML), T(TD), T(TH))))
            return;
        inTable(t);
    }

    void inRow(const Token& t) {
        if (t.startIn(SET(T(TH), T(TD)))) {
            clearToRowContext();
            insertElement(t);
            m_mode = Mode::InCell;
            addMarker();
            return;
        }
        if (t.end(T(TR))) {
            if (!inScope(T(TR), Scope::Table))
                return;
            clearToRowContext();
            pop();
            m_mode = Mode::InTableBody;
            return;
        }
        if (t.startIn(SET(T(CAPTION), T(COL), T(COLGROUP), T(TBODY), T(TFOOT), T(THEAD), T(TR))) ||
            t.end(T(TABLE))) {
            if (!inScope(T(TR), Scope::Table))
                return;
            clearToRowContext();
            pop();
            m_mode = Mode::InTableBody;
            m_reprocess = true;
            return;
        }
        if (t.endIn(kTableSections)) {
            if (!inScope(t.tag, Scope::Table) || !inScope(T(TR), Scope::Table))
                return;
            clearToRowContext();
            pop();
            m_mode = Mode::InTableBody;
            m_reprocess = true;
            return;
        }
        if (t.endIn(SET(T(BODY), T(CAPTION), T(COL), T(COLGROUP), T(HTML), T(TD), T(TH))))
            return;
        inTable(t);
    }

    void inCell(const Token& t) {
        if (t.endIn(SET(T(TD), T(TH)))) {
            if (!inScope(t.tag, Scope::Table))
                return;
            closeCell(t.tag);
            return;
        }
        if (t.startIn(kCellOrRowStart)) {
            if (!inScope(T(TH), Scope::Table) && !inScope(T(TD), Scope::Table))
                return;
            m_reprocess = true;
            closeCurrentCell();
            return;
        }
        if (t.endIn(SET(T(BODY), T(CAPTION), T(COL), T(COLGROUP), T(HTML))))
            return;
        if (t.endIn(SET(T(TABLE), T(TBODY), T(TFOOT), T(THEAD), T(TR)))) {
            if (!inScope(t.tag, Scope::Table))
                return;
            m_reprocess = true;
            closeCurrentCell();
            return;
        }
        inBody(t);
    }

    void inSelect(const Token& t) {
        switch (t.kind) {
        case Token::Null:
        case Token::Character:
        case Token::Whitespace:
        case Token::Doctype:
        case Token::Comment:
            return;
        case Token::Eof:
            return inBody(t);
        default:
            break;
        }
        if (t.start(T(HTML)))
            return inBody(t);
        if (t.start(T(OPTION))) {
            if (currentIs(T(OPTION)))
                pop();
            insertElement(t);
            return;
        }
        if (t.start(T(OPTGROUP))) {
            if (currentIs(T(OPTION)))
                pop();
            if (currentIs(T(OPTGROUP)))
                pop();
            insertElement(t);
            return;
        }
        if (t.end(T(OPTGROUP))) {
            if (currentIs(T(OPTION)) && m_stack.size() >= 2 &&
                isHtml(m_stack[m_stack.size() - 2], T(OPTGROUP)))
                pop();
            if (currentIs(T(OPTGROUP)))
                pop();
            return;
        }
        if (t.end(T(OPTION))) {
            if (currentIs(T(OPTION)))
                pop();
            return;
        }
        if (t.end(T(SELECT))) {
            if (inScope(T(SELECT), Scope::Select))
                closeSelect();
            return;
        }
        if (t.start(T(SELECT))) {
            if (inScope(T(SELECT), Scope::Select))
                closeSelect();
            return;
        }
        if (t.startIn(SET(T(INPUT), T(KEYGEN), T(TEXTAREA)))) {
            if (!inScope(T(SELECT), Scope::Select))
                return;
            closeSelect();
            m_reprocess = true;
            return;
        }
        if (t.startIn(SET(T(SCRIPT), T(TEMPLATE))) || t.end(T(TEMPLATE)))
            return inHead(t);
    }

    void inSelectInTable(const Token& t) {
        if (t.startIn(kSelectInTable)) {
            closeSelect();
            m_reprocess = true;
            return;
        }
        if (t.endIn(kSelectInTable)) {
            if (!inScope(t.tag, Scope::Table))
                return;
            closeSelect();
            m_reprocess = true;
            return;
        }
        inSelect(t);
    }

    void switchTemplateMode(Mode mode) {
        if (!m_templateModes.empty())
            m_templateModes.pop_back();
        m_templateModes.push_back(mode);
        m_mode = mode;
        m_reprocess = true;
    }

    void inTemplate(const Token& t) {
        switch (t.kind) {
        case Token::Whitespace:
        case Token::Character:
        case Token::Cdata:
        case Token::Comment:
        case Token::Null:
        case Token::Doctype:
            return inBody(t);
        case Token::EndTag:
            if (t.tag == T(TEMPLATE))
                return inHead(t);
            return;
        case Token::Eof:
            if (!hasOpen(T(TEMPLATE)))
                return;
            popUntilPopped(T(TEMPLATE));
            clearToMarker();
            if (!m_templateModes.empty())
                m_templateModes.pop_back();
            resetInsertionMode();
            m_reprocess = true;
            return;
        case Token::StartTag:
            break;
        }
        if (kInHeadFromTemplate.has(t.tag))
            return inHead(t);
        if (t.startIn(SET(T(CAPTION), T(COLGROUP), T(TBODY), T(TFOOT), T(THEAD))))
            return switchTemplateMode(Mode::InTable);
        if (t.start(T(COL)))
            return switchTemplateMode(Mode::InColumnGroup);
        if (t.start(T(TR)))
            return switchTemplateMode(Mode::InTableBody);
        if (t.startIn(SET(T(TD), T(TH))))
            return switchTemplateMode(Mode::InRow);
        switchTemplateMode(Mode::InBody);
    }

    void afterBody(const Token& t) {
        if (t.kind == Token::Whitespace || t.start(T(HTML)))
            return inBody(t);
        if (t.kind == Token::Comment || t.kind == Token::Doctype || t.kind == Token::Eof)
            return;
        if (t.end(T(HTML))) {
            m_mode = Mode::AfterAfterBody;
            return;
        }
        m_mode = Mode::InBody;
        m_reprocess = true;
    }

    void inFrameset(const Token& t) {
        if (t.kind == Token::Whitespace || t.kind == Token::Comment || t.kind == Token::Doctype ||
            t.kind == Token::Eof)
            return;
        if (t.start(T(HTML)))
            return inBody(t);
        if (t.start(T(FRAMESET))) {
            insertElement(t);
            return;
        }
        if (t.end(T(FRAMESET))) {
            if (currentIs(T(HTML)))
                return;
            pop();
            if (!currentIs(T(FRAMESET)))
                m_mode = Mode::AfterFrameset;
            return;
        }
        if (t.start(T(FRAME)))
            return insertVoid(t);
        if (t.start(T(NOFRAMES)))
            return inHead(t);
    }

    void afterFrameset(const Token& t) {
        if (t.start(T(HTML)))
            return inBody(t);
        if (t.end(T(HTML))) {
            m_mode = Mode::AfterAfterFrameset;
            return;
        }
        if (t.start(T(NOFRAMES)))
            return inHead(t);
    }

    void afterAfterBody(const Token& t) {
        if (t.kind == Token::Comment || t.kind == Token::Eof)
            return;
        if (t.kind == Token::Doctype || t.kind == Token::Whitespace || t.start(T(HTML)))
            return inBody(t);
        m_mode = Mode::InBody;
        m_reprocess = true;
    }

    void afterAfterFrameset(const Token& t) {
        if (t.kind == Token::Doctype || t.kind == Token::Whitespace || t.start(T(HTML)))
            return inBody(t);
        if (t.start(T(NOFRAMES)))
            return inHead(t);
    }

    void foreignContent(const Token& t) {
        switch (t.kind) {
        case Token::Comment:
            m_textPending = false;
            return;
        case Token::Doctype:
            return;
        case Token::Null:
        case Token::Whitespace:
            m_textPending = true;
            return;
        case Token::Character:
        case Token::Cdata:
            m_textPending = true;
            m_framesetOk = false;
            return;
        default:
            break;
        }
        if (t.startIn(kForeignBreakout) ||
            (t.start(T(FONT)) && (t.attribute("color") || t.attribute("face") || t.attribute("size")))) {
            while (!m_stack.empty() && !isMathIntegration(current()) && !current().htmlIntegration &&
                   current().ns != Ns::Html)
                pop();
            htmlContent(t);
            return;
        }
        if (t.kind == Token::StartTag) {
            const Ns ns = current().ns;
            insertElement(t, t.tag, ns);
            if (t.selfClosing)
                pop();
            return;
        }
        // End tag: the nearest foreign element of the same name, else the
        // HTML rules.
        for (size_t i = m_stack.size(); i-- > 1;) {
            const Open& e = m_stack[i];
            if (e.ns == Ns::Html) {
                htmlContent(t);
                return;
            }
            if (sameUpToNul(stringAt(e.name), t.written)) {
                while (m_stack.size() > i)
                    pop();
                return;
            }
        }
        htmlContent(t);
    }
};

// A set of bytes, tested by one lookup.
struct ByteSet {
    bool bits[256] = {};
    constexpr ByteSet(std::string_view chars, bool withNul = false) {
        for (const char c : chars)
            bits[uint8_t(c)] = true;
        bits[0] = withNul;
    }
    constexpr bool has(char c) const { return bits[uint8_t(c)]; }
};

// What ends a tag's name, and an attribute's name after its first character.
constexpr ByteSet kEndsTagName{" \t\n\r\f/>"};
constexpr ByteSet kEndsTagNameOrTab{" \t\n\r\f/>\v"};
constexpr ByteSet kEndsAttributeName{" \t\n\r\f/>="};

// gumbo's tag for a name as written, remembered for the names read last: a
// page spells the same few names over and over.
class RecentTagNames {
public:
    GumboTag find(std::string_view name) {
        if (name.size() > 8)
            return tagNames().find(name);
        uint64_t key = 0;
        for (size_t i = 0; i < name.size(); ++i)
            key |= uint64_t(uint8_t(name[i])) << (8 * i);
        Entry& e = m_entries[((key + name.size()) * 0x9E3779B97F4A7C15ull) >> 58];
        if (e.key != key || e.length != name.size()) {
            e.key = key;
            e.length = uint8_t(name.size());
            e.tag = tagNames().find(name);
        }
        return e.tag;
    }

private:
    struct Entry {
        uint64_t key = 0;
        uint8_t length = 0xFF; // no name yet
        GumboTag tag = GUMBO_TAG_UNKNOWN;
    };
    Entry m_entries[64];
};

// The tokenizer: the HTML5 states that decide where tags start and end.
class Tokenizer {
public:
    Tokenizer(QByteArrayView s, TreeModel& model, std::vector<Attribute>& attributes)
        : m_s(s.data(), size_t(s.size())), m_model(model), m_kept(attributes) {
        m_token.attributes.swap(m_kept);
        m_token.attributes.clear();
    }
    ~Tokenizer() { m_token.attributes.swap(m_kept); }
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    void run() {
        const size_t n = m_s.size();
        while (m_i < n && !m_model.stopped) {
            switch (m_model.lex) {
            case Lex::Data:
                data();
                break;
            case Lex::PlainText:
                emitText(m_i, n, true);
                m_i = n;
                break;
            case Lex::RcData:
            case Lex::RawText:
                rawText(false);
                break;
            case Lex::Script:
                rawText(true);
                break;
            }
        }
        if (!m_model.stopped) {
            m_token.kind = Token::Eof;
            m_model.process(m_token);
        }
        m_model.finish();
    }

private:
    std::string_view m_s;
    TreeModel& m_model;
    std::vector<Attribute>& m_kept;
    size_t m_i = 0;
    Token m_token;
    std::string_view m_lastStart;
    // Attribute names joined to a dropped duplicate before them (see tag()).
    std::deque<std::string> m_joined;
    bool m_spoiled = false;
    size_t m_i0 = 0;
    RecentTagNames m_names;

    char at(size_t i) const { return i < m_s.size() ? m_s[i] : '\0'; }
    bool atEnd(size_t i) const { return i >= m_s.size(); }

    void send(Token::Kind kind) {
        m_token.kind = kind;
        m_spoiled = false;
        m_model.process(m_token);
    }

    // A token the tree builder would take without a change.
    void pass() {
        m_spoiled = false;
        m_model.passText();
    }

    // Text from..to as the runs of tokens the tree builder tells apart; in
    // raw text a NUL reads as a replacement character.
    void emitText(size_t from, size_t to, bool raw = false) {
        size_t i = from;
        while (i < to && !m_model.stopped) {
            const char c = m_s[i];
            const Token::Kind kind = isSpace(c)            ? Token::Whitespace
                                     : (c == '\0' && !raw) ? Token::Null
                                                           : Token::Character;
            size_t j = i + 1;
            if (kind == Token::Whitespace) {
                while (j < to && isSpace(m_s[j]))
                    ++j;
                if ((c == '\n' || c == '\r') && m_model.takeIgnoredLinefeed()) {
                    i += (c == '\r' && i + 1 < j && m_s[i + 1] == '\n') ? 2 : 1;
                    if (i == j)
                        continue;
                }
            }
            // From here on text that would change nothing is passed over whole.
            if (m_model.textChangesNothing(Token::Character) &&
                m_model.textChangesNothing(Token::Whitespace) &&
                (raw || m_model.textChangesNothing(Token::Null))) {
                pass();
                return;
            }
            if (kind == Token::Null) {
                while (j < to && m_s[j] == '\0')
                    ++j;
            } else if (kind == Token::Character) {
                while (j < to && !isSpace(m_s[j]) && (raw || m_s[j] != '\0'))
                    ++j;
            }
            if (m_model.textChangesNothing(kind))
                pass();
            else
                send(kind);
            i = j;
        }
    }

    void data() {
        const size_t n = m_s.size();
        const void* lt = std::memchr(m_s.data() + m_i, '<', n - m_i);
        const size_t at = lt ? size_t(static_cast<const char*>(lt) - m_s.data()) : n;
        if (at > m_i)
            emitText(m_i, at);
        m_i = at;
        if (m_i >= n || m_model.stopped)
            return;
        const char next = this->at(m_i + 1);
        if (isAlpha(next)) {
            tag(false);
        } else if (next == '/') {
            const char after = this->at(m_i + 2);
            if (isAlpha(after)) {
                tag(true);
            } else if (after == '>') {
                // Dropped, but gumbo's next token still starts here, which
                // spoils the name it reads from that token's text.
                m_i += 3;
                m_spoiled = true;
            } else if (atEnd(m_i + 2)) {
                emitText(m_i, n);
                m_i = n;
            } else {
                bogusComment(m_i + 2);
            }
        } else if (next == '!') {
            markupDeclaration();
        } else if (next == '?') {
            bogusComment(m_i + 1);
        } else {
            emitText(m_i, m_i + 1);
            ++m_i;
        }
    }

    void bogusComment(size_t from) {
        const size_t end = m_s.find('>', from);
        m_i = end == std::string_view::npos ? m_s.size() : end + 1;
        send(Token::Comment);
    }

    void markupDeclaration() {
        const size_t p = m_i + 2;
        if (at(p) == '-' && at(p + 1) == '-') {
            comment(p + 2);
            return;
        }
        if (m_s.size() >= p + 7 && equalsLower(m_s.substr(p, 7), "doctype")) {
            doctype(p + 7);
            return;
        }
        if (m_model.cdataAllowed() && m_s.substr(p, 7) == "[CDATA[") {
            const size_t end = m_s.find("]]>", p + 7);
            const size_t stop = end == std::string_view::npos ? m_s.size() : end;
            m_i = end == std::string_view::npos ? m_s.size() : end + 3;
            if (stop > p + 7)
                send(Token::Cdata);
            return;
        }
        bogusComment(p);
    }

    void comment(size_t p) {
        const size_t n = m_s.size();
        // <!--> and <!---> end at once.
        if (at(p) == '>') {
            m_i = p + 1;
            return send(Token::Comment);
        }
        if (at(p) == '-' && at(p + 1) == '>') {
            m_i = p + 2;
            return send(Token::Comment);
        }
        // A comment ends at "--" followed by any further dashes and ">", or by "!>".
        size_t i = p;
        while (i < n) {
            const size_t dash = m_s.find("--", i);
            if (dash == std::string_view::npos) {
                i = n;
                break;
            }
            size_t k = dash + 2;
            while (k < n && m_s[k] == '-')
                ++k;
            if (k < n && m_s[k] == '>') {
                m_i = k + 1;
                return send(Token::Comment);
            }
            if (k < n && m_s[k] == '!' && at(k + 1) == '>') {
                m_i = k + 2;
                return send(Token::Comment);
            }
            i = k > dash + 2 ? k - 1 : dash + 1;
        }
        m_i = n;
        send(Token::Comment);
    }

    void doctype(size_t p) {
        // Only a plain <!DOCTYPE html> leaves quirks mode for certain; any
        // other doctype is taken as quirks, where a table does not close an
        // open paragraph, the deeper reading.
        const size_t end = m_s.find('>', p);
        const size_t stop = end == std::string_view::npos ? m_s.size() : end;
        size_t i = p;
        while (i < stop && isSpace(m_s[i]))
            ++i;
        size_t j = i;
        while (j < stop && !isSpace(m_s[j]))
            ++j;
        size_t k = j;
        while (k < stop && isSpace(m_s[k]))
            ++k;
        const bool plain =
            equalsLower(m_s.substr(i, j - i), "html") && k == stop && end != std::string_view::npos;
        m_i = end == std::string_view::npos ? m_s.size() : end + 1;
        m_token.selfClosing = !plain; // carries quirks to the initial mode
        send(Token::Doctype);
        m_token.selfClosing = false;
    }

    void tag(bool endTag) {
        const size_t n = m_s.size();
        m_i0 = m_i;
        size_t p = m_i + (endTag ? 2 : 1);
        const size_t nameStart = p;
        while (p < n && !kEndsTagNameOrTab.has(m_s[p]))
            ++p;
        // A vertical tab is a blank to gumbo's reading of the name as written only.
        size_t tab = std::string_view::npos;
        if (p < n && m_s[p] == '\v') {
            tab = p - nameStart;
            while (p < n && !kEndsTagName.has(m_s[p]))
                ++p;
        }
        const std::string_view rawName = m_s.substr(nameStart, p - nameStart);
        m_token.attributes.clear();
        m_joined.clear();
        // A repeated name is dropped, but with no error kept gumbo leaves it in
        // its buffer: unless a value follows, the next name is read after it
        // ("a a b" gives a and ab).
        std::string_view carried;
        bool selfClosing = false;
        int count = 0;
        bool complete = false;
        // Before attribute name.
        while (p < n) {
            const char c = m_s[p];
            if (isSpace(c)) {
                ++p;
                continue;
            }
            if (c == '/') {
                ++p;
                if (p < n && m_s[p] == '>') {
                    selfClosing = true;
                    ++p;
                    complete = true;
                    break;
                }
                continue;
            }
            if (c == '>') {
                ++p;
                complete = true;
                break;
            }
            // Attribute name: the first character may be anything, even '=';
            // a NUL there is dropped, not part of the name.
            const size_t from = c == '\0' ? p + 1 : p;
            ++p;
            while (p < n && !kEndsAttributeName.has(m_s[p]))
                ++p;
            std::string_view name = m_s.substr(from, p - from);
            if (!carried.empty()) {
                m_joined.push_back(std::string(carried).append(name));
                name = m_joined.back();
                carried = {};
            }
            ++count;
            const bool repeated = std::any_of(m_token.attributes.begin(), m_token.attributes.end(),
                                              [&](const Attribute& a) { return sameWritten(a.name, name); });
            std::string_view value;
            size_t q = p;
            while (q < n && isSpace(m_s[q]))
                ++q;
            if (repeated && !(q < n && m_s[q] == '='))
                carried = name;
            if (q < n && m_s[q] == '=') {
                ++q;
                while (q < n && isSpace(m_s[q]))
                    ++q;
                if (q < n && (m_s[q] == '"' || m_s[q] == '\'')) {
                    const size_t close = m_s.find(m_s[q], q + 1);
                    if (close == std::string_view::npos) {
                        p = n;
                        break;
                    }
                    value = m_s.substr(q + 1, close - q - 1);
                    p = close + 1;
                } else if (q < n && m_s[q] == '>') {
                    p = q;
                } else {
                    const size_t v = q;
                    while (q < n && !isSpace(m_s[q]) && m_s[q] != '>')
                        ++q;
                    value = m_s.substr(v, q - v);
                    p = q;
                }
            } else {
                p = q;
            }
            if (!repeated)
                m_token.attributes.push_back(Attribute{name, value});
            if (count > PageBounds::maxAttributes)
                break;
        }
        if (count > m_model.cost.attributes)
            m_model.cost.attributes = count;
        if (count > PageBounds::maxAttributes) {
            m_model.stopped = true;
            return;
        }
        m_i = p;
        if (!complete) {
            m_token.attributes.clear();
            return; // a tag cut off by the end of the page is dropped
        }
        m_token.tag = m_names.find(rawName);
        if (m_spoiled) {
            m_token.written = endTag ? "\x02" : "\x01"; // never equal, as in gumbo
        } else if (endTag) {
            m_token.written = m_s.substr(m_i0 + 2, p - 1 - (m_i0 + 2));
        } else {
            m_token.written = rawName.substr(0, tab);
        }
        m_token.selfClosing = selfClosing && !endTag;
        if (!endTag)
            m_lastStart = rawName;
        send(endTag ? Token::EndTag : Token::StartTag);
        m_token.selfClosing = false;
        m_token.attributes.clear();
    }

    // Whether "</name" of the last start tag, followed by a blank, '/' or
    // '>', begins at i.
    bool appropriateEndTag(size_t i) const {
        if (at(i) != '<' || at(i + 1) != '/')
            return false;
        const size_t len = m_lastStart.size();
        if (i + 2 + len >= m_s.size())
            return false;
        if (!sameWritten(m_s.substr(i + 2, len), m_lastStart))
            return false;
        const char c = m_s[i + 2 + len];
        return isSpace(c) || c == '/' || c == '>';
    }

    static bool isDelimiter(char c) { return isSpace(c) || c == '/' || c == '>'; }

    void rawText(bool script) {
        const size_t n = m_s.size();
        size_t i = m_i;
        size_t end = n;
        if (!script) {
            while (i < n) {
                const void* lt = std::memchr(m_s.data() + i, '<', n - i);
                if (!lt)
                    break;
                i = size_t(static_cast<const char*>(lt) - m_s.data());
                if (appropriateEndTag(i)) {
                    end = i;
                    break;
                }
                ++i;
            }
        } else {
            end = scriptEnd(i);
        }
        if (end > m_i)
            emitText(m_i, end, true);
        m_i = end;
        m_model.lex = Lex::Data;
    }

    size_t scriptEnd(size_t i) const {
        enum { Plain, Escaped, EscapedDash, EscapedDashDash, Double, DoubleDash, DoubleDashDash } st = Plain;
        const size_t n = m_s.size();
        auto word = [&](size_t from, size_t& to) {
            to = from;
            while (to < n && isAlpha(m_s[to]))
                ++to;
            return m_s.substr(from, to - from);
        };
        while (i < n) {
            const char c = m_s[i];
            switch (st) {
            case Plain:
                if (c == '<') {
                    if (appropriateEndTag(i))
                        return i;
                    if (at(i + 1) == '!' && at(i + 2) == '-' && at(i + 3) == '-') {
                        st = EscapedDashDash;
                        i += 4;
                        continue;
                    }
                }
                ++i;
                continue;
            case Escaped:
            case EscapedDash:
            case EscapedDashDash:
                if (c == '-') {
                    st = st == Escaped ? EscapedDash : EscapedDashDash;
                    ++i;
                    continue;
                }
                if (c == '>' && st == EscapedDashDash) {
                    st = Plain;
                    ++i;
                    continue;
                }
                if (c == '<') {
                    if (appropriateEndTag(i))
                        return i;
                    if (isAlpha(at(i + 1))) {
                        size_t to = 0;
                        const std::string_view w = word(i + 1, to);
                        if (to < n && isDelimiter(m_s[to]) && equalsLower(w, "script")) {
                            st = Double;
                            i = to + 1;
                            continue;
                        }
                        st = Escaped;
                        i = to;
                        continue;
                    }
                }
                st = Escaped;
                ++i;
                continue;
            case Double:
            case DoubleDash:
            case DoubleDashDash:
                if (c == '-') {
                    st = st == Double ? DoubleDash : DoubleDashDash;
                    ++i;
                    continue;
                }
                if (c == '>' && st == DoubleDashDash) {
                    st = Plain;
                    ++i;
                    continue;
                }
                if (c == '<' && at(i + 1) == '/') {
                    size_t to = 0;
                    const std::string_view w = word(i + 2, to);
                    if (to < n && isDelimiter(m_s[to]) && equalsLower(w, "script")) {
                        st = Escaped;
                        i = to + 1;
                        continue;
                    }
                    st = Double;
                    i = to;
                    continue;
                }
                st = Double;
                ++i;
                continue;
            }
        }
        return n;
    }
};

#undef T
#undef SET

} // namespace

namespace {

PageCost measureAs(QByteArrayView s, bool quirks, bool* otherDoctype) {
    Workspace& workspace = Workspace::forThisThread();
    TreeModel model(s.size(), workspace, quirks);
    Tokenizer(s, model, workspace.attributes).run();
    workspace.trim();
    if (otherDoctype != nullptr)
        *otherDoctype = model.otherDoctype;
    return model.cost;
}

} // namespace

PageCost measurePage(QByteArrayView s) {
    bool otherDoctype = false;
    PageCost cost = measureAs(s, true, &otherDoctype);
    if (!otherDoctype || !withinPageBounds(cost))
        return cost;
    // The deeper of the two readings of the doctype counts.
    const PageCost plain = measureAs(s, false, nullptr);
    cost.depth = std::max(cost.depth, plain.depth);
    cost.openElements = std::max(cost.openElements, plain.openElements);
    cost.attributes = std::max(cost.attributes, plain.attributes);
    cost.reopened = std::max(cost.reopened, plain.reopened);
    cost.misnestedFormatting = cost.misnestedFormatting || plain.misnestedFormatting;
    cost.breaksParser = cost.breaksParser || plain.breaksParser;
    cost.bothDoctypeReadings = true;
    return cost;
}

bool withinPageBounds(const PageCost& cost) {
    return !cost.breaksParser && cost.depth <= PageBounds::maxDepth &&
           cost.openElements <= PageBounds::maxDepth && cost.attributes <= PageBounds::maxAttributes &&
           cost.reopened <= PageBounds::maxReopened;
}

bool withinPageBounds(QByteArrayView utf8) {
    return utf8.size() <= PageBounds::maxBytes && withinPageBounds(measurePage(utf8));
}

} // namespace zv::html
