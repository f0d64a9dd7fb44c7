// The tree the page reader (a helper process) sends back for a page: every
// node in document order, each naming its parent, so the receiver rebuilds
// the tree in one pass and without recursion. Plain C++ over gumbo's public
// structs: the reader links nothing else.
//
// Little-endian. A tree is: u32 node count, then the nodes. A node is:
//   u8 type (GumboNodeType), u32 parent (its index; none for the document)
//   element or template: u32 tag, u8 namespace, str original tag (the start
//     tag as written, "<" to ">", only for tags gumbo does not know, else
//     empty), u32 attribute count, then per attribute u8 namespace, str name,
//     str value
//   text, CDATA, comment, white space: str text
//   document: u8 quirks mode
// where str is u32 length and the bytes (no NUL). Tags, namespaces, node
// types and quirks modes are gumbo's own numbers: the reader and the program
// are always built against the same gumbo.
#pragma once

#include <gumbo.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace zv::html::tree {

constexpr std::uint32_t kNoParent = 0xffffffffu;

// A u32 in its four little-endian bytes, read and written in place.
inline std::uint32_t getU32(const void* at) {
    const auto* b = static_cast<const unsigned char*>(at);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}
inline void setU32(char* at, std::uint32_t v) {
    for (int b = 0; b < 4; ++b)
        at[b] = char((v >> (8 * b)) & 0xff);
}

// `Out` is a byte buffer: std::string or QByteArray.
template <typename Out> void putU32(Out& out, std::uint32_t v) {
    char bytes[4];
    setU32(bytes, v);
    out.append(bytes, 4);
}

template <typename Out> void putString(Out& out, const char* data, std::size_t length) {
    putU32(out, std::uint32_t(length));
    out.append(data, length);
}

// The whole tree below output->document, walked without recursion.
template <typename Out> void writeTree(const GumboOutput* output, Out& out) {
    const std::size_t countAt = out.size();
    putU32(out, 0);
    std::uint32_t count = 0;
    // (node, its parent's index), children pushed in reverse for document order.
    std::vector<std::pair<const GumboNode*, std::uint32_t>> todo{{output->document, kNoParent}};
    while (!todo.empty()) {
        const auto [node, parent] = todo.back();
        todo.pop_back();
        const std::uint32_t index = count++;
        out.push_back(char(node->type));
        putU32(out, parent);
        const GumboVector* children = nullptr;
        switch (node->type) {
        case GUMBO_NODE_DOCUMENT:
            out.push_back(char(node->v.document.doc_type_quirks_mode));
            children = &node->v.document.children;
            break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& e = node->v.element;
            putU32(out, std::uint32_t(e.tag));
            out.push_back(char(e.tag_namespace));
            if (e.tag == GUMBO_TAG_UNKNOWN)
                putString(out, e.original_tag.data, e.original_tag.length);
            else
                putString(out, "", 0);
            putU32(out, e.attributes.length);
            for (unsigned i = 0; i < e.attributes.length; ++i) {
                const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
                out.push_back(char(a->attr_namespace));
                putString(out, a->name, std::strlen(a->name));
                putString(out, a->value, std::strlen(a->value));
            }
            children = &e.children;
            break;
        }
        default:
            putString(out, node->v.text.text, std::strlen(node->v.text.text));
            break;
        }
        if (children != nullptr)
            for (unsigned i = children->length; i-- > 0;)
                todo.emplace_back(static_cast<const GumboNode*>(children->data[i]), index);
    }
    setU32(out.data() + countAt, count);
}

} // namespace zv::html::tree
