#pragma once

#include <QByteArrayView>

namespace zv::html {

// What one page may cost before the parser takes it on. gumbo's time grows with
// the square of the nesting depth and of a tag's attribute count, its tree is
// freed by recursion, and its re-opening of misnested formatting tags can
// multiply a small page into gigabytes; no real portal page comes near any of
// these.
struct PageBounds {
    static constexpr qsizetype maxBytes = 1024 * 1024;
    // Depth of the tree, from the html element, and of the stack of open
    // elements (which misnested table content can make deeper than the tree).
    static constexpr int maxDepth = 256;
    static constexpr int maxAttributes = 256;
    // Formatting elements the parser would open again after misnesting.
    static constexpr qint64 maxReopened = 100000;
};

// What the page would cost the tree builder, worked out by one linear pass that
// replays gumbo's tree construction on the page's tags without building nodes:
// the insertion modes, implied and explicit end tags, foster parenting, the
// list of active formatting elements and the adoption agency. The tokenizer
// states that decide what is markup (raw text, script escapes, comments,
// CDATA in foreign content) follow the tree builder as gumbo's do.
//
// When the pass stops at a bound, the figures are those reached so far.
struct PageCost {
    int depth = 0;        // elements from html down to the deepest one
    int openElements = 0; // the most elements open at once
    int attributes = 0;   // the most attributes on one tag
    qint64 reopened = 0;
    // The page closed formatting elements out of order (the adoption agency
    // ran, or a formatting element was left for reconstruction).
    bool misnestedFormatting = false;
    // The page reaches an assertion of gumbo's, which ends the process.
    bool breaksParser = false;
    // A doctype other than <!DOCTYPE html> was measured both ways, quirks
    // and not; the figures are the larger of the two readings.
    bool bothDoctypeReadings = false;
};

PageCost measurePage(QByteArrayView utf8);

// True when the page is within PageBounds; stops at the first bound passed.
bool withinPageBounds(QByteArrayView utf8);
// True when a measured cost is within PageBounds (the size is not part of it).
bool withinPageBounds(const PageCost& cost);

} // namespace zv::html
