// The page reader: parses outside HTML for the application in a process of
// its own, so that a page which would take gumbo minutes or gigabytes costs
// the application only this process, which it ends at its budget.
//
// On standard input, pages, each as a u32 length (little-endian) and its
// bytes; on standard output, for each, a u32 length and the tree of
// page_tree_format.h. Ends at the end of its input.
#include "platform/html/page_tree_format.h"

#include <gumbo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// gumbo's memory for one page, given back at once after it: its tree is
// freed by recursion otherwise, which a deep page turns into a crash.
class Arena {
public:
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
        while (m_chunks.size() > 4) {
            std::free(m_chunks.back());
            m_chunks.pop_back();
        }
        m_next = 0;
        m_current = nullptr;
        m_used = 0;
    }

private:
    static constexpr std::size_t kChunk = 4 * 1024 * 1024;
    static char* take(std::size_t size) {
        auto* block = static_cast<char*>(std::malloc(size));
        if (block == nullptr)
            std::abort(); // out of memory: the application sees the reader end
        return block;
    }
    std::vector<char*> m_chunks;
    std::vector<char*> m_large;
    std::size_t m_next = 0;
    char* m_current = nullptr;
    std::size_t m_used = 0;
};

void* arenaAllocate(void* arena, std::size_t size) {
    return static_cast<Arena*>(arena)->allocate(size);
}
void arenaFree(void*, void*) {}

bool readExactly(void* data, std::size_t size) {
    return std::fread(data, 1, size, stdin) == size;
}

} // namespace

int main() {
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    Arena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0; // the application never reads them
    options.allocator = &arenaAllocate;
    options.deallocator = &arenaFree;
    options.userdata = &arena;
    std::string page;
    std::string out;
    for (;;) {
        unsigned char length[4];
        if (!readExactly(length, 4))
            return 0;
        const std::uint32_t size = zv::html::tree::getU32(length);
        page.resize(size);
        if (size > 0 && !readExactly(page.data(), size))
            return 1;
        const GumboOutput* output = gumbo_parse_with_options(&options, page.data(), page.size());
        out.clear();
        zv::html::tree::putU32(out, 0);
        zv::html::tree::writeTree(output, out);
        zv::html::tree::setU32(out.data(), std::uint32_t(out.size() - 4));
        arena.reset();
        if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
            return 1;
    }
}
