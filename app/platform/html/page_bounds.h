#pragma once

#include <QByteArrayView>

namespace zv::html {

// What one page may cost before the parser takes it on. gumbo's time grows with
// the square of the nesting depth and of a tag's attribute count, and its
// re-opening of misnested formatting tags can multiply a small page into
// gigabytes; no real portal page comes near any of these.
struct PageBounds {
    static constexpr qsizetype maxBytes = 1024 * 1024;
    static constexpr int maxDepth = 256;
    static constexpr int maxAttributes = 256;
    // Formatting elements the parser would open again after misnesting.
    static constexpr qint64 maxReopened = 100000;
};

// What the page would cost the tree builder, worked out by one linear pass that
// mirrors the HTML5 rules which decide depth (implied end tags, scopes, the list
// of active formatting elements) closely enough to stay on the safe side.
struct PageCost {
    int depth = 0;
    int attributes = 0;
    qint64 reopened = 0;
};

PageCost measurePage(QByteArrayView utf8);

// True when the page is within PageBounds; stops at the first bound passed.
bool withinPageBounds(QByteArrayView utf8);

} // namespace zv::html
