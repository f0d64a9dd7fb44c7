#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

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
    struct Attribute {
        QString name;
        QString value;
        bool hasValue = false;
    };
    struct Compound {
        QString tag; // empty: any
        QString id;
        QList<QString> classes;
        QList<Attribute> attributes;
        bool matches(const Element& element) const;
    };
    // One group: compounds from the outermost to the subject.
    using Chain = QList<Compound>;

    static bool matchChain(const Chain& chain, const Element& element);

    QList<Chain> m_groups;
};

} // namespace zv::html
