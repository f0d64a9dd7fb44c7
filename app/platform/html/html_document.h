#pragma once

#include "platform/base/error.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct GumboInternalNode;
struct GumboInternalOutput;

namespace zv::html {

class Element;
class Selector;

// One node of a parsed page: an element, a text run (white space included) or
// something that carries no text (comments, the document itself).
class Node {
public:
    enum class Kind { Element, Text, Whitespace, Comment, Other };

    Node() = default;
    explicit Node(const GumboInternalNode* node) : m_node(node) {}

    Kind kind() const;
    bool isElement() const { return kind() == Kind::Element; }
    // True for text and white-space runs (and CDATA).
    bool isText() const { return kind() == Kind::Text || kind() == Kind::Whitespace; }
    // Character data of a text node; empty for the other kinds.
    QString text() const;
    Element toElement() const;

private:
    const GumboInternalNode* m_node = nullptr;
};

// A light handle on an element of a Document; valid while the document lives.
// A null handle answers every query with nothing.
class Element {
public:
    Element() = default;
    explicit Element(const GumboInternalNode* node) : m_node(node) {}

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const Element& other) const { return m_node == other.m_node; }

    // Lower-case tag name, also for tags the parser does not know.
    QString tag() const;
    bool hasAttr(const QString& name) const;
    // The attribute's value with entities decoded; empty when missing.
    QString attr(const QString& name) const;
    bool hasClass(const QString& name) const;

    QList<Node> childNodes() const;
    QList<Element> children() const;
    // Direct children with this tag (and, when given, this class).
    QList<Element> children(const QString& tag, const QString& cls = {}) const;
    Element parent() const;
    // Nearest ancestor with this tag, starting from the parent.
    Element closestAncestor(const QString& tag) const;
    // Nearest following sibling element with this tag; other siblings are passed over.
    Element nextSiblingElement(const QString& tag) const;

    // Direct child text nodes, white-space nodes included.
    QStringList ownTextNodes() const;
    // Every text node below, depth first, leaving out the subtrees of the listed tags.
    QStringList textNodes(const QStringList& skipTags = {}) const;

    bool matches(const Selector& selector) const;
    bool matches(const QString& selector) const;
    // Descendants matching the selector (not the element itself), in document order.
    QList<Element> select(const Selector& selector) const;
    QList<Element> select(const QString& selector) const;
    Element selectFirst(const Selector& selector) const;
    Element selectFirst(const QString& selector) const;
    bool has(const QString& selector) const { return !selectFirst(selector).isNull(); }

    const GumboInternalNode* raw() const { return m_node; }

private:
    const GumboInternalNode* m_node = nullptr;
};

inline const QString pageRefusedText =
    QStringLiteral("Sayfa çok büyük ya da çok iç içe olduğu için açılmadı.");

// A page beyond PageBounds, or one whose tree is: parsing it could take
// minutes and gigabytes, or its tree is not one to trust.
class PageRefused : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("PageRefused"); }
};

// A parsed HTML5 page. Any text within PageBounds whose tree stays within
// them gives some tree; any other page throws PageRefused.
class Document {
public:
    // Parsed by the page reader when there is one (page_reader.h), else in
    // this process; the tree is rebuilt from its bytes either way.
    static Document parse(const QString& html);
    static Document parse(const QByteArray& utf8);
    // The tree of page_tree_format.h for a page of `pageBytes` bytes, as the
    // page reader sends it; throws PageRefused unless it is a whole,
    // well-formed tree within the caps for that page.
    static Document fromPageTree(const QByteArray& tree, qsizetype pageBytes);

    // The html element.
    Element root() const;
    // Every element of the page matching the selector, the html element included.
    QList<Element> select(const QString& selector) const;
    QList<Element> select(const Selector& selector) const;
    Element selectFirst(const QString& selector) const;
    Element selectFirst(const Selector& selector) const;

    // Every element of the page in document order, the html element included,
    // and to `text` the character data of every text node below the html
    // element as it comes (as forEachTextNode gives it): one walk over the
    // tree where several queries would each make their own.
    void walk(const std::function<void(const Element&)>& element,
              const std::function<void(QByteArrayView)>& text = {}) const;

private:
    struct Output;
    std::shared_ptr<Output> m_output;
};

} // namespace zv::html
