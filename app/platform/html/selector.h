#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

struct GumboInternalNode;

namespace zv::html {

class Element;

// A selector text the layer does not understand: a programming error.
struct SelectorSyntaxError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// The CSS selectors the page parsers need: type or *, .class, #id, [attr],
// [attr=value] (value quoted or not; the type attribute compares without
// case), compound selectors, the descendant combinator and "," groups.
class Selector {
public:
    static Selector parse(const QString& text);

    bool matches(const Element& element) const;

private:
    // Each text also as its ASCII bytes where it is ASCII, which compare with
    // the page's UTF-8 as they are.
    struct Text {
        QString text;
        QByteArray ascii;
        bool isAscii = false;
        void set(const QString& t);
        bool matches(const char* utf8) const;
    };
    struct Attribute {
        QString name;
        QByteArray key; // the name as gumbo is asked for it
        Text value;
        bool hasValue = false;
    };
    struct Compound {
        QString tag;       // empty: any
        int tagNumber = 0; // gumbo's number for the tag, if it is one of gumbo's
        Text id;
        QList<Text> classes;
        QList<Attribute> attributes;
        bool matches(const GumboInternalNode* node) const;
    };
    // One group: compounds from the outermost to the subject.
    using Chain = QList<Compound>;

    static bool matchChain(const Chain& chain, const GumboInternalNode* node);

    QList<Chain> m_groups;
    // One type and nothing else: its compound is tested alone.
    bool m_typeOnly = false;
};

} // namespace zv::html
