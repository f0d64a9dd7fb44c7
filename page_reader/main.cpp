// The page reader: parses outside HTML for the application in a process of
// its own, so that a page which would take gumbo minutes or gigabytes costs
// the application only this process, which it ends at its budget.
//
// On standard input, pages, each as a u32 length (little-endian) and its
// bytes; on standard output, for each, a u32 length and the tree of
// page_tree_format.h. Ends at the end of its input.
#include "platform/html/page_parse.h"

#include <cstdint>
#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

bool readExactly(void* data, std::size_t size) {
    return std::fread(data, 1, size, stdin) == size;
}

} // namespace

int main() {
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    zv::html::tree::Arena arena;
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
        out.clear();
        zv::html::tree::putU32(out, 0);
        zv::html::tree::parsePage(arena, page.data(), page.size(), out);
        zv::html::tree::setU32(out.data(), std::uint32_t(out.size() - 4));
        if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
            return 1;
    }
}
