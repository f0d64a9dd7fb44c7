// One page parsed by gumbo into the tree of page_tree_format.h, with gumbo's
// memory in an arena that is given back at once afterwards: gumbo frees its
// tree by recursion otherwise, which a deep page turns into a crash. The page
// reader parses this way, and so does the program when it parses a page
// itself (tests, benchmarks). Plain C++ over gumbo's public structs.
#pragma once

#include "platform/html/page_tree_format.h"

#include <gumbo.h>

#include <cstdlib>
#include <vector>

namespace zv::html::tree {

class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() {
        reset();
        for (char* chunk : m_chunks)
            std::free(chunk);
    }

    void* allocate(std::size_t size) {
        size = (size + 15) & ~std::size_t(15);
        if (size > kChunk)
            return m_large.emplace_back(take(size));
        if (m_current == nullptr || m_used + size > kChunk) {
            if (m_next == m_chunks.size())
                m_chunks.push_back(take(kChunk));
            m_current = m_chunks[m_next++];
            m_used = 0;
        }
        void* p = m_current + m_used;
        m_used += size;
        return p;
    }

    // Keeps a few chunks for the next page and frees the rest.
    void reset() {
        for (char* block : m_large)
            std::free(block);
        m_large.clear();
        while (m_chunks.size() > kKept) {
            std::free(m_chunks.back());
            m_chunks.pop_back();
        }
        m_next = 0;
        m_current = nullptr;
        m_used = 0;
    }

private:
    static constexpr std::size_t kChunk = 4 * 1024 * 1024;
    static constexpr std::size_t kKept = 4;
    static char* take(std::size_t size) {
        auto* block = static_cast<char*>(std::malloc(size));
        if (block == nullptr)
            std::abort(); // out of memory: in the reader, the program sees it end
        return block;
    }
    std::vector<char*> m_chunks;
    std::vector<char*> m_large;
    std::size_t m_next = 0;
    char* m_current = nullptr;
    std::size_t m_used = 0;
};

namespace detail {
inline void* arenaAllocate(void* arena, std::size_t size) {
    return static_cast<Arena*>(arena)->allocate(size);
}
inline void arenaFree(void*, void*) {}
} // namespace detail

// Appends the tree of the page to `out`; the arena is reset afterwards.
template <typename Out> void parsePage(Arena& arena, const char* data, std::size_t size, Out& out) {
    GumboOptions options = kGumboDefaultOptions;
    // Parse errors are never read, and the default options keep each one with
    // a copy of the open-element stack: gigabytes for a page of unclosed tags.
    options.max_errors = 0;
    options.allocator = &detail::arenaAllocate;
    options.deallocator = &detail::arenaFree;
    options.userdata = &arena;
    arena.reset();
    const GumboOutput* output = gumbo_parse_with_options(&options, data, size);
    writeTree(output, out);
    arena.reset();
}

} // namespace zv::html::tree
