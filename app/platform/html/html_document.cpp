/*
 * Turns a page into a gumbo-shaped tree and answers queries on it. The page is checked against its
 * bounds, parsed either in this process or by the reader program, and comes back in both cases as
 * the same serialized bytes. RebuiltTree checks those bytes and lays them out in a few arrays,
 * which the document holds through a shared pointer. Elements and nodes wrap plain pointers into
 * these arrays, so the pointers are good only while that storage lives. Selection, text gathering
 * and the document walk all run on one iterative traversal that relies on the parent links and
 * indexes set during the rebuild.
 */
#include "platform/html/html_document.h"

#include "platform/html/node_access.h"
#include "platform/html/page_bounds.h"
#include "platform/html/page_parse.h"
#include "platform/html/page_reader.h"
#include "platform/html/page_tree_format.h"
#include "platform/html/selector.h"

#include <QVarLengthArray>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <gumbo.h>

namespace zv::html {

namespace detail {

QString tagOf(const GumboNode* n) {
    // Known tags share one string each: a tag test allocates nothing.
    static const QList<QString> known = [] {
        // The list is indexed by the GumboTag value, so it has to be filled from 0 upwards without
        // gaps.
        QList<QString> names;
        for (int t = 0; t < GUMBO_TAG_LAST; ++t)
            names.append(QString::fromLatin1(gumbo_normalized_tagname(GumboTag(t))));
        return names;
    }();
    if (n->v.element.tag != GUMBO_TAG_UNKNOWN)
        return known.at(n->v.element.tag);
    // The start tag as written ("<" to ">", checked when the tree was
    // rebuilt): its name runs to the first blank or slash, as gumbo reads it.
    const GumboStringPiece& piece = n->v.element.original_tag;
    // Shorter text cannot hold both angle brackets and a name, and the pointer arithmetic below
    // counts on both brackets being there.
    if (piece.length < 3)
        return {};
    const char* p = piece.data + 1;
    const char* const end = piece.data + piece.length - 1;
    const char* const name = p;
    while (p < end && *p != '/' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\v' && *p != '\f' &&
           *p != '\r')
        ++p;
    return QString::fromUtf8(name, qsizetype(p - name)).toLower();
}

// Answers GUMBO_TAG_LAST for a name that is not one of gumbo's. No rebuilt node carries that
// value, because checkBody refuses tags from GUMBO_TAG_LAST up.
GumboTag knownTag(QStringView name) {
    // gumbo's names are short, lower-case ASCII; its lookup ignores ASCII
    // case, so a name without capitals it finds is exactly the tag's.
    char ascii[24];
    if (name.isEmpty() || name.size() > qsizetype(sizeof ascii))
        return GUMBO_TAG_LAST;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c == 0 || c >= 0x80 || (c >= u'A' && c <= u'Z'))
            return GUMBO_TAG_LAST;
        ascii[i] = char(c);
    }
    const GumboTag tag = gumbo_tagn_enum(ascii, unsigned(name.size()));
    // GUMBO_TAG_UNKNOWN must not get out: every element with an unfamiliar name carries it, so a
    // comparison by tag number would match all of them.
    return tag == GUMBO_TAG_UNKNOWN ? GUMBO_TAG_LAST : tag;
}

// Gives the text as single bytes, or none when a character lies outside ASCII or is NUL. Empty
// text gives an empty buffer, which is not the same as none.
std::optional<AsciiBytes> asciiBytes(QStringView text) {
    AsciiBytes out(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == 0 || c >= 0x80)
            return std::nullopt;
        out[i] = char(c);
    }
    return out;
}

// Looks an attribute up by its lower-cased name, so "HREF" finds "href". Null for a node that is
// no element as well as for an absent attribute.
const GumboAttribute* findAttr(const GumboNode* n, const QString& name) {
    if (!isElementNode(n))
        return nullptr;
    // Short ASCII names are lower-cased on the stack.
    char ascii[32];
    // Strictly less than the buffer size, so at most 31 characters are copied and the terminating
    // NUL still fits.
    if (name.size() < qsizetype(sizeof ascii)) {
        qsizetype i = 0;
        for (; i < name.size(); ++i) {
            const char16_t c = name.at(i).unicode();
            if (c == 0 || c >= 0x80)
                break;
            ascii[i] = char(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
        }
        // Falls short of the full length when the loop met NUL or a character outside ASCII; the
        // slower Unicode lower-casing below then takes over.
        if (i == name.size()) {
            ascii[i] = '\0';
            return attributeNamed(&n->v.element.attributes, ascii);
        }
    }
    const QByteArray key = name.toLower().toUtf8();
    return attributeNamed(&n->v.element.attributes, key.constData());
}

// Builds the bytes that findAttr would look up for the same name, so the two have to keep the same
// case folding.
QByteArray attributeKey(const QString& name) {
    const auto ascii = asciiBytes(name);
    if (!ascii || name.size() >= 32)
        return name.toLower().toUtf8();
    QByteArray key(ascii->data(), ascii->size());
    for (char& c : key)
        c = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    return key;
}

// Compares a stored value with ASCII bytes without decoding it. The three mark bytes are tested
// left to right and the test stops at the first mismatch, so a value shorter than three bytes is
// not read past its NUL.
bool sameAsAscii(const char* value, QByteArrayView ascii) {
    // QString::fromUtf8 drops a leading byte-order mark; any other byte
    // outside ASCII decodes to a character outside it.
    if (value[0] == '\xEF' && value[1] == '\xBB' && value[2] == '\xBF')
        value += 3;
    return QByteArrayView(value) == ascii;
}

// Whole names are compared, not parts: "btn" is found in "big btn" but not in "btn-big". When
// `ascii` is given it must hold the same text as `name`, because `name` is then not looked at.
bool classListHas(const char* value, const QString& name, std::optional<QByteArrayView> ascii) {
    // Each name between HTML white space is compared in place.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; };
    for (const char* p = value; *p;) {
        while (*p && blank(*p))
            ++p;
        const char* start = p;
        while (*p && !blank(*p))
            ++p;
        // Trailing blanks leave an empty word at the end; skipping it also means that an empty
        // name is found in no list.
        if (p == start)
            continue;
        // A name outside ASCII compares as UTF-8 text; an ASCII one equals the same bytes only.
        const QByteArrayView word(start, p - start);
        if (ascii ? word == *ascii : QAnyStringView::equal(QUtf8StringView(word), name))
            return true;
    }
    return false;
}

} // namespace detail

namespace {

using detail::findAttr;
using detail::isElementNode;
using detail::tagOf;

// The node's child list, or null for null and for nodes that cannot have children, such as text
// and comments. The callers use that null as their test for a leaf.
const GumboVector* childVector(const GumboNode* n) {
    if (isElementNode(n))
        return &n->v.element.children;
    if (n && n->type == GUMBO_NODE_DOCUMENT)
        return &n->v.document.children;
    return nullptr;
}

enum class Step { Into, Over, Stop };

// Every node below `from` in document order; `visit(node)` says whether to go
// into the node's children, pass over them or end the walk. Iterative, by the
// nodes' links to their parents: a page's nesting must never reach the call
// stack, and a walk allocates nothing.
template <typename Visit> void walkNodes(const GumboNode* from, Visit&& visit) {
    // The starting node itself is not visited, and one without a child list ends the walk at once.
    if (!childVector(from))
        return;
    const GumboNode* parent = from;
    unsigned next = 0; // the child of `parent` to visit next
    for (;;) {
        const GumboVector* kids = childVector(parent);
        if (next < kids->length) {
            const auto* child = static_cast<const GumboNode*>(kids->data[next]);
            const Step step = visit(child);
            if (step == Step::Stop)
                return;
            // An element without children is handled like Over, so the walk does not step down
            // into an empty list only to climb out again.
            const GumboVector* below = step == Step::Into ? childVector(child) : nullptr;
            if (below && below->length > 0) {
                parent = child;
                next = 0;
            } else {
                ++next;
            }
            continue;
        }
        // Has to come before the climb: going up from the starting node would carry the walk on
        // into its siblings.
        if (parent == from)
            return;
        // Goes on just after the finished parent in its own parent's list. With children A and C,
        // and B inside A, the end of A's list gives index 0 + 1, which is C. The index must be
        // read before `parent` is replaced.
        next = parent->index_within_parent + 1;
        parent = parent->parent;
    }
}

// Elements below `from` in document order until `visit` returns false.
template <typename Visit> void walk(const GumboNode* from, Visit&& visit) {
    // Nodes that are no elements are passed over without being shown to the visitor; its false
    // ends the whole walk, not just the current branch.
    walkNodes(from, [&](const GumboNode* n) {
        if (!isElementNode(n))
            return Step::Over;
        return visit(Element(n)) ? Step::Into : Step::Stop;
    });
}

// Appends one string per text node, white space included and comments left out. A skipped tag
// takes its whole subtree with it, but the tag of `n` itself is not tested, because the walk
// starts below it.
void collectText(const GumboNode* n, const QStringList& skipTags, QStringList& out) {
    walkNodes(n, [&](const GumboNode* child) {
        switch (child->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            out.append(QString::fromUtf8(child->v.text.text));
            return Step::Over;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            return skipTags.isEmpty() || !skipTags.contains(tagOf(child)) ? Step::Into : Step::Over;
        default:
            return Step::Over;
        }
    });
}

// Goes on into elements that matched, so nested matches are found too, in document order; `from`
// itself is not a candidate.
QList<Element> selectBelow(const GumboNode* from, const Selector& selector) {
    QList<Element> found;
    walk(from, [&](const Element& e) {
        if (selector.matches(e))
            found.append(e);
        return true;
    });
    return found;
}

// Ends the walk at the first match in document order; without one the result is a null element.
Element selectFirstBelow(const GumboNode* from, const Selector& selector) {
    Element found;
    walk(from, [&](const Element& e) {
        if (selector.matches(e)) {
            found = e;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace

// CDATA counts as text, while a node of white space alone has a kind of its own. A null node, a
// document and anything else are Other.
Node::Kind Node::kind() const {
    if (!m_node)
        return Kind::Other;
    switch (m_node->type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return Kind::Element;
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_CDATA:
        return Kind::Text;
    case GUMBO_NODE_WHITESPACE:
        return Kind::Whitespace;
    case GUMBO_NODE_COMMENT:
        return Kind::Comment;
    default:
        return Kind::Other;
    }
}

QString Node::text() const {
    return isText() ? QString::fromUtf8(m_node->v.text.text) : QString();
}

Element Node::toElement() const {
    return isElement() ? Element(m_node) : Element();
}

QString Element::tag() const {
    return m_node ? tagOf(m_node) : QString();
}

bool Element::hasAttr(const QString& name) const {
    return findAttr(m_node, name) != nullptr;
}

// An absent attribute reads as empty text, just like one with an empty value; hasAttr tells the
// two apart.
QString Element::attr(const QString& name) const {
    const GumboAttribute* a = findAttr(m_node, name);
    return a ? QString::fromUtf8(a->value) : QString();
}

bool Element::hasClass(const QString& name) const {
    const GumboAttribute* a = findAttr(m_node, QStringLiteral("class"));
    return a && detail::classListHas(a->value, name);
}

QList<Node> Element::childNodes() const {
    QList<Node> out;
    if (const GumboVector* kids = childVector(m_node)) {
        for (unsigned i = 0; i < kids->length; ++i)
            out.append(Node(static_cast<const GumboNode*>(kids->data[i])));
    }
    return out;
}

QList<Element> Element::children() const {
    QList<Element> out;
    if (const GumboVector* kids = childVector(m_node)) {
        for (unsigned i = 0; i < kids->length; ++i) {
            const auto* child = static_cast<const GumboNode*>(kids->data[i]);
            if (isElementNode(child))
                out.append(Element(child));
        }
    }
    return out;
}

// Looks at direct children only. An empty `cls` puts no condition on the class, and an element
// without a class attribute fails any other.
QList<Element> Element::children(const QString& tag, const QString& cls) const {
    QList<Element> out;
    const GumboVector* kids = childVector(m_node);
    if (!kids)
        return out;
    const detail::TagName name(tag);
    // Converted once before the loop, so that the class names of each child are compared as bytes;
    // for a name outside ASCII the view stays empty and classListHas compares as UTF-8 text.
    const auto asciiClass = detail::asciiBytes(cls);
    const auto asciiView =
        asciiClass ? std::optional<QByteArrayView>(QByteArrayView(asciiClass->data(), asciiClass->size()))
                   : std::nullopt;
    const auto fits = [&](const GumboNode* child) {
        if (!isElementNode(child) || !name.matches(child))
            return false;
        if (cls.isEmpty())
            return true;
        const GumboAttribute* a = detail::attributeNamed(&child->v.element.attributes, "class");
        return a && detail::classListHas(a->value, cls, asciiView);
    };
    // Gathered first: the list is allocated once.
    QVarLengthArray<const GumboNode*, 32> found;
    for (unsigned i = 0; i < kids->length; ++i) {
        const auto* child = static_cast<const GumboNode*>(kids->data[i]);
        if (fits(child))
            found.append(child);
    }
    if (found.isEmpty())
        return out;
    out.reserve(found.size());
    for (const GumboNode* child : found)
        out.append(Element(child));
    return out;
}

// The document node is not an element, so the topmost element has a null parent; closestAncestor
// uses that as the end of its loop.
Element Element::parent() const {
    if (!m_node || !isElementNode(m_node->parent))
        return Element();
    return Element(m_node->parent);
}

// Starts at the parent, so an element is not its own ancestor even when its tag fits.
Element Element::closestAncestor(const QString& tag) const {
    const detail::TagName name(tag);
    for (Element e = parent(); !e.isNull(); e = e.parent()) {
        if (name.matches(e.m_node))
            return e;
    }
    return Element();
}

// Starts one past the element's own index and passes over text, comments and elements with another
// tag until one fits.
Element Element::nextSiblingElement(const QString& tag) const {
    if (!m_node || !m_node->parent)
        return Element();
    const GumboVector* kids = childVector(m_node->parent);
    if (!kids)
        return Element();
    const detail::TagName name(tag);
    for (unsigned i = m_node->index_within_parent + 1; i < kids->length; ++i) {
        const auto* sibling = static_cast<const GumboNode*>(kids->data[i]);
        if (isElementNode(sibling) && name.matches(sibling))
            return Element(sibling);
    }
    return Element();
}

QStringList Element::ownTextNodes() const {
    QStringList out;
    for (const Node& n : childNodes()) {
        if (n.isText())
            out.append(n.text());
    }
    return out;
}

QStringList Element::textNodes(const QStringList& skipTags) const {
    QStringList out;
    if (m_node)
        collectText(m_node, skipTags, out);
    return out;
}

bool Element::matches(const Selector& selector) const {
    return selector.matches(*this);
}

// Parses the selector text on each call; in a loop, parse it once and use the overload that takes
// a Selector.
bool Element::matches(const QString& selector) const {
    return Selector::parse(selector).matches(*this);
}

QList<Element> Element::select(const Selector& selector) const {
    return m_node ? selectBelow(m_node, selector) : QList<Element>();
}

QList<Element> Element::select(const QString& selector) const {
    return select(Selector::parse(selector));
}

Element Element::selectFirst(const Selector& selector) const {
    return m_node ? selectFirstBelow(m_node, selector) : Element();
}

Element Element::selectFirst(const QString& selector) const {
    return selectFirst(Selector::parse(selector));
}

// A page's tree as page_tree_format.h writes it, rebuilt in gumbo's own node
// structs so that everything reads it as it reads gumbo's: every node,
// pointer and string in a few arrays, made in one pass and freed at once (no
// recursion either way). The bytes come from another process and are not
// trusted: every field is checked before anything is built, and a tree past
// the caps of PageBounds for its page is not built at all.
class RebuiltTree {
public:
    // False when the bytes are not a whole, well-formed tree within the caps.
    bool build(const QByteArray& bytes, qsizetype pageBytes) {
        if (bytes.size() > PageBounds::maxTreeBytes(pageBytes))
            return false;
        // The cursor's failure is sticky: after a read past the end `ok` stays false and later
        // reads give 0 or empty text. Several fields can therefore be read in a row and checked
        // once, but before their values are used.
        Cursor c{bytes.constData(), bytes.constData() + bytes.size()};
        // The smallest entry is the document's: one byte of type, four of parent and one of quirks
        // mode. A count of 100 in 599 bytes is therefore refused before the vectors below are
        // sized by it.
        const std::uint32_t count = c.u32();
        // Every node takes at least six bytes: a count beyond that is a lie.
        if (!c.ok || count == 0 || count > PageBounds::maxNodes(pageBytes) ||
            std::uint64_t(count) * 6 > std::uint64_t(bytes.size()))
            return false;
        // First pass: every field checked, and how much of each there is.
        std::vector<std::uint8_t> types(count, 0);
        std::vector<std::uint32_t> childCount(count, 0);
        std::vector<std::uint16_t> depth(count, 0);
        std::size_t attributeTotal = 0, stringBytes = 0;
        const char* start = c.p;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t type = c.u8();
            const std::uint32_t parent = c.u32();
            if (!c.ok || type > GUMBO_NODE_TEMPLATE)
                return false;
            // Exactly one document is allowed, and it must be node 0; the rebuilt output takes its
            // document from there.
            if (i == 0) {
                if (type != GUMBO_NODE_DOCUMENT || parent != tree::kNoParent)
                    return false;
            } else {
                // Parents come first, and only the document and elements have children.
                if (type == GUMBO_NODE_DOCUMENT || parent >= i || !holdsChildren(types[parent]))
                    return false;
                // Counted now so that the second pass can give each parent a run of slots of the
                // right length.
                ++childCount[parent];
                // A tree this deep makes every query slow (and is no page of ours).
                depth[i] = std::uint16_t(depth[parent] + 1);
                // The document is at depth 0 and takes up one level, hence the extra one in the
                // limit.
                if (depth[i] > PageBounds::maxDepth + 1)
                    return false;
            }
            types[i] = type;
            // The attribute total is compared after each node, so an oversized tree is given up
            // early and not after all of it has been read.
            if (!checkBody(c, GumboNodeType(type), attributeTotal, stringBytes) ||
                attributeTotal > std::size_t(PageBounds::maxTreeAttributes(pageBytes)))
                return false;
        }
        // Bytes left over after the last node mean that the count and the content disagree.
        if (c.p != c.end)
            return false;

        // From here on the arrays keep their size: nodes, links and attributes point into one
        // another, and a reallocation would leave those pointers dangling. For the same reason a
        // copy of this object would still point into the arrays of its source.
        m_nodes.assign(count, GumboNode{});
        std::size_t childTotal = 0;
        std::vector<std::size_t> childStart(count, 0);
        // Running sums give each node its own stretch of child slots. Child counts 1, 2, 0, 0 give
        // the starts 0, 1, 3, 3 and a total of 3.
        for (std::uint32_t i = 0; i < count; ++i) {
            childStart[i] = childTotal;
            childTotal += childCount[i];
        }
        // One array serves both kinds of list: the child slots come first and the attribute slots
        // follow from `childTotal` on, which is where `nextLink` starts.
        m_links.assign(childTotal + attributeTotal, nullptr);
        m_attributes.assign(attributeTotal, GumboAttribute{});
        m_strings.assign(stringBytes, '\0');
        std::size_t nextAttribute = 0, nextLink = childTotal, nextString = 0;
        // Copies a string into the shared buffer and returns its lasting address. The first pass
        // counted size plus one for each string kept here, so the buffer has exactly the room
        // needed.
        auto keep = [&](std::string_view text) {
            char* at = m_strings.data() + nextString;
            std::memcpy(at, text.data(), text.size());
            nextString += text.size() + 1; // the NUL is already there
            return at;
        };

        // Second pass, over what the first one checked: the nodes, each hung
        // under its parent in order.
        c.p = start;
        // Reads the fields in the order in which checkBody read them and without further checks,
        // so a change to the format has to be made in both places.
        for (std::uint32_t i = 0; i < count; ++i) {
            GumboNode& n = m_nodes[i];
            n.type = GumboNodeType(c.u8());
            const std::uint32_t parent = c.u32();
            GumboVector* children = nullptr;
            switch (n.type) {
            case GUMBO_NODE_DOCUMENT:
                n.v.document.doc_type_quirks_mode = GumboQuirksModeEnum(c.u8());
                n.v.document.name = n.v.document.public_identifier = n.v.document.system_identifier = "";
                children = &n.v.document.children;
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                GumboElement& e = n.v.element;
                e.tag = GumboTag(c.u32());
                e.tag_namespace = GumboNamespaceEnum(c.u8());
                const std::string_view original = c.str();
                // The copy keeps the written start tag readable after the input bytes are gone;
                // tagOf takes the name of an unknown element from it.
                e.original_tag = {keep(original), original.size()};
                e.original_end_tag = {"", 0};
                const std::uint32_t attributes = c.u32();
                e.attributes = {m_links.data() + nextLink, attributes, attributes};
                for (std::uint32_t a = 0; a < attributes; ++a) {
                    GumboAttribute& attribute = m_attributes[nextAttribute++];
                    attribute.attr_namespace = GumboAttributeNamespaceEnum(c.u8());
                    const std::string_view name = c.str();
                    attribute.name = keep(name);
                    attribute.original_name = {attribute.name, name.size()};
                    const std::string_view value = c.str();
                    attribute.value = keep(value);
                    attribute.original_value = {attribute.value, value.size()};
                    m_links[nextLink++] = &attribute;
                }
                children = &e.children;
                break;
            }
            default: {
                const std::string_view text = c.str();
                n.v.text.text = keep(text);
                n.v.text.original_text = {n.v.text.text, text.size()};
                break;
            }
            }
            // The length starts at 0 with the counted capacity and grows as the children arrive. A
            // node without children gets null, because its start may lie at the end of the child
            // slots.
            if (children != nullptr)
                *children = {childCount[i] > 0 ? m_links.data() + childStart[i] : nullptr, 0, childCount[i]};
            if (i > 0) {
                GumboNode& up = m_nodes[parent];
                // The child list sits in a different union member for a document than for an
                // element; a template uses the element's.
                GumboVector* siblings =
                    up.type == GUMBO_NODE_DOCUMENT ? &up.v.document.children : &up.v.element.children;
                n.parent = &up;
                // The length before the append is the child's index, 0 for the first one. Parents
                // precede their children in the input, so the parent's list is set up by now and
                // is not reset afterwards.
                n.index_within_parent = siblings->length;
                siblings->data[siblings->length++] = &n;
            }
        }
        m_output.document = &m_nodes[0];
        m_output.root = nullptr;
        const GumboVector& top = m_nodes[0].v.document.children;
        // Takes the first plain element under the document and passes over comments or text before
        // it. A tree without one is refused, so root() has a node to return.
        for (unsigned i = 0; i < top.length && m_output.root == nullptr; ++i)
            if (static_cast<GumboNode*>(top.data[i])->type == GUMBO_NODE_ELEMENT)
                m_output.root = static_cast<GumboNode*>(top.data[i]);
        m_output.errors = {nullptr, 0, 0};
        return m_output.root != nullptr;
    }

    // Meaningful only after build() has returned true; the pointer leads into this object.
    const GumboOutput* output() const { return &m_output; }

private:
    struct Cursor {
        const char* p;
        const char* end;
        bool ok = true;
        // Compares with the bytes that remain instead of advancing the pointer first, so a huge
        // length cannot carry it past the end.
        bool has(std::size_t n) {
            ok = ok && std::size_t(end - p) >= n;
            return ok;
        }
        std::size_t left() const { return std::size_t(end - p); }
        std::uint8_t u8() { return has(1) ? std::uint8_t(*p++) : 0; }
        std::uint32_t u32() {
            if (!has(4))
                return 0;
            const std::uint32_t v = tree::getU32(p);
            p += 4;
            return v;
        }
        // Reads a four-byte length and then that many bytes. The result is a view into the input,
        // not a copy; empty text and a failed read look alike, so `ok` has to be checked.
        std::string_view str() {
            const std::uint32_t n = u32();
            if (!has(n))
                return {};
            const std::string_view out(p, n);
            p += n;
            return out;
        }
        // A string that holds no NUL (the strings are kept NUL-terminated).
        bool text(std::size_t& strings) {
            // The extra byte in the sum pays for the NUL that the kept copy ends with. A NUL
            // inside the text would cut it short for readers that go by the terminator.
            const std::string_view s = str();
            strings += s.size() + 1;
            return ok && s.find('\0') == std::string_view::npos;
        }
    };

    static bool holdsChildren(std::uint8_t type) {
        return type == GUMBO_NODE_DOCUMENT || type == GUMBO_NODE_ELEMENT || type == GUMBO_NODE_TEMPLATE;
    }

    // The start tag of an element gumbo does not know, as written: "<", a
    // name that is no end tag's, ">".
    static bool isStartTagText(std::string_view s) {
        // Three characters are the least that hold both brackets and one character of name. tagOf
        // depends on these conditions when it cuts the name out.
        return s.size() >= 3 && s.front() == '<' && s.back() == '>' && s[1] != '/' && s[1] != '>' &&
               s.find('\0') == std::string_view::npos;
    }

    // Reads one node's fields after type and parent, checks them against gumbo's ranges and adds
    // to the totals that size the arrays. The enum casts of the second pass rely on these range
    // checks.
    static bool checkBody(Cursor& c, GumboNodeType type, std::size_t& attributes, std::size_t& strings) {
        switch (type) {
        case GUMBO_NODE_DOCUMENT:
            // A failed read gives 0, which would pass the comparison, so `ok` is tested after it.
            return c.u8() <= GUMBO_DOCTYPE_LIMITED_QUIRKS && c.ok;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const std::uint32_t tag = c.u32();
            const std::uint8_t ns = c.u8();
            const std::string_view original = c.str();
            if (!c.ok || tag >= GUMBO_TAG_LAST || ns > GUMBO_NAMESPACE_MATHML)
                return false;
            // Known tags get their name from the table and must come without text, while an
            // unknown one must bring its start tag, the only source of its name.
            if (tag == GUMBO_TAG_UNKNOWN ? !isStartTagText(original) : !original.empty())
                return false;
            strings += original.size() + 1;
            // The nine bytes are one for the namespace and four for each of the two string
            // lengths: 10 attributes need at least 90 bytes left. The product is taken in 64 bits
            // so that a large count cannot wrap to a small number.
            const std::uint32_t n = c.u32();
            // Each attribute takes at least nine bytes.
            if (!c.ok || std::uint64_t(n) * 9 > c.left())
                return false;
            for (std::uint32_t a = 0; a < n; ++a) {
                if (c.u8() > GUMBO_ATTR_NAMESPACE_XMLNS || !c.text(strings) || !c.text(strings))
                    return false;
            }
            // Added only after each attribute has been read in full, so the total covers checked
            // entries.
            attributes += n;
            return true;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_COMMENT:
        case GUMBO_NODE_WHITESPACE:
            return c.text(strings);
        }
        return false;
    }

    std::vector<GumboNode> m_nodes;
    // Child pointers of all nodes first, then attribute pointers; the vectors inside the nodes are
    // windows into this array.
    std::vector<void*> m_links;
    std::vector<GumboAttribute> m_attributes;
    // Every kept string one after the other, each with its NUL; names, values and texts in the
    // nodes point in here.
    std::vector<char> m_strings;
    GumboOutput m_output{};
};

struct Document::Output {
    RebuiltTree tree;
};

namespace {

// The tree of a page parsed in this process, as the reader would send it.
QByteArray treeInProcess(const QByteArray& utf8) {
    // Each thread has an arena of its own that lasts from page to page, so parses on different
    // threads do not share one.
    thread_local tree::Arena arena;
    QByteArray out;
    tree::parsePage(arena, utf8.constData(), std::size_t(utf8.size()), out);
    return out;
}

} // namespace

// The text is converted first, so the page bounds apply to its UTF-8 bytes and not to its number
// of characters.
Document Document::parse(const QString& html) {
    return parse(html.toUtf8());
}

// Throws PageRefused for a page outside the bounds, before any parser sees it. With no reader
// program set the parse runs in this process; the tree passes the same checks in fromPageTree
// either way.
Document Document::parse(const QByteArray& utf8) {
    if (!withinPageBounds(utf8))
        throw PageRefused(pageRefusedText);
    const QByteArray tree = pageReaderProgram().isEmpty() ? treeInProcess(utf8) : readPageTree(utf8);
    return fromPageTree(tree, utf8.size());
}

// `pageBytes` is the size of the page, not of the tree: the caps on nodes, attributes and tree
// bytes are worked out from it. A tree that fails a check throws PageRefused, so no half-built
// document gets out.
Document Document::fromPageTree(const QByteArray& tree, qsizetype pageBytes) {
    Document doc;
    doc.m_output = std::make_shared<Output>();
    if (!doc.m_output->tree.build(tree, pageBytes))
        throw PageRefused(pageRefusedText);
    return doc;
}

Element Document::root() const {
    return Element(m_output->tree.output()->root);
}

// Starts at the document node, so the root element can match too, whereas Element::select leaves
// out the element it is called on.
QList<Element> Document::select(const Selector& selector) const {
    return selectBelow(m_output->tree.output()->document, selector);
}

QList<Element> Document::select(const QString& selector) const {
    return select(Selector::parse(selector));
}

Element Document::selectFirst(const Selector& selector) const {
    return selectFirstBelow(m_output->tree.output()->document, selector);
}

Element Document::selectFirst(const QString& selector) const {
    return selectFirst(Selector::parse(selector));
}

// Calls `element` for each element before its content and `text` for each run of text, in document
// order. `text` may be empty, `element` may not.
void Document::walk(const std::function<void(const Element&)>& element,
                    const std::function<void(QByteArrayView)>& text) const {
    const GumboNode* document = m_output->tree.output()->document;
    walkNodes(document, [&](const GumboNode* n) {
        switch (n->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            element(Element(n));
            return Step::Into;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            // Text directly under the document, outside the root element, is left out. The view is
            // the stored UTF-8 itself, not a copy, so it must not be kept longer than the
            // document's storage.
            if (text && n->parent != document)
                text(QByteArrayView(n->v.text.text));
            return Step::Over;
        default:
            return Step::Over;
        }
    });
}

} // namespace zv::html
