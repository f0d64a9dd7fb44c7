// The page-cost estimate against gumbo's real tree on every input within the
// bounds: the estimated depth may never be below the depth of the tree gumbo
// builds (or the bound would not protect), and without misnested formatting
// elements or a doctype read both ways it stays within a few levels of it.
#include "platform/html/page_bounds.h"

#include <gumbo.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int kMargin = 8;

// Elements from the html element down to the deepest one, walked without recursion.
int treeDepth(const GumboNode* root) {
    int deepest = 0;
    std::vector<std::pair<const GumboNode*, int>> todo{{root, 1}};
    while (!todo.empty()) {
        const auto [node, depth] = todo.back();
        todo.pop_back();
        deepest = depth > deepest ? depth : deepest;
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE)
                todo.emplace_back(child, depth + 1);
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(zv::html::PageBounds::maxBytes))
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(data);
    const zv::html::PageCost cost = zv::html::measurePage(QByteArrayView(bytes, qsizetype(size)));
    if (!zv::html::withinPageBounds(cost))
        return 0; // refused pages are never parsed
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, bytes, size);
    const int real = treeDepth(output->root);
    gumbo_destroy_output(&options, output);
    // Read both ways, the doctype's other reading may be the deeper one.
    const bool loose = cost.misnestedFormatting || cost.bothDoctypeReadings;
    if (cost.depth < real || (!loose && cost.depth > real + kMargin)) {
        std::fprintf(stderr, "estimated depth %d, real depth %d (misnested formatting: %d)\n", cost.depth,
                     real, int(cost.misnestedFormatting));
        std::abort();
    }
    return 0;
}
