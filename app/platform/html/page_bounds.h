#pragma once

#include <QByteArrayView>

namespace zv::html {

// What one page may cost. A page is parsed in the page reader under its time
// and memory budget (page_reader.h); what it sends back is rebuilt here, and
// these bounds keep that tree in proportion to the page: the reader's budget
// bounds the reader, not the tree the program then holds. No real portal page
// comes near any of them (a dense one has a node for every 10-20 bytes).
struct PageBounds {
    static constexpr qsizetype maxBytes = 1024 * 1024;
    // Elements from the html element down to the deepest one: every query
    // walks paths this long.
    static constexpr int maxDepth = 256;
    // On one tag: gumbo checks each against every one before it.
    static constexpr int maxAttributes = 256;

    // The rebuilt tree of a page of `pageBytes` bytes: the densest markup of
    // plain pages ("<p>x" over and over) makes a node for every two bytes, and
    // a formatting element re-opened after misnesting makes nodes (and copies
    // of its attributes) from no bytes at all.
    static constexpr qint64 maxNodes(qsizetype pageBytes) { return qint64(pageBytes) / 2 + 8192; }
    static constexpr qint64 maxTreeAttributes(qsizetype pageBytes) { return qint64(pageBytes) / 4 + 8192; }
    // The tree's bytes: about 18 for an element and 9 for a text node, plus
    // the page's text, which decoding can make up to three times longer.
    static constexpr qint64 maxTreeBytes(qsizetype pageBytes) { return 16 * qint64(pageBytes) + (1 << 20); }
};

// The quick look at a page before it is parsed: its size, and the attributes
// of each tag, read as the tokenizer reads them (comments, quoted values and
// the text of script, style and the like are no markup). Anything that needs
// the tree builder is the reader's to find.
bool withinPageBounds(QByteArrayView utf8);

} // namespace zv::html
