/*
 * Turns what the system gives the process into strings for the host: the executable's folder, read
 * from /proc, and the arguments, passed through a strict UTF-8 check. A path or argument that
 * can't be used comes out as an empty string.
 */
#include "host_paths.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace zv::host {

std::string executableFolder() {
    char buffer[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0)
        return {};
    // readlink writes no terminating null, so the length has to be passed.
    std::string path(buffer, static_cast<size_t>(length));
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // "/opt/zv/app" gives "/opt/zv"; "/app" gives "/" rather than an empty text, which would mean
    // failure.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool isValidUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        int follow = 0;
        unsigned int code = 0;
        if (c < 0x80) {
            ++p;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The lead byte counts too: with follow 2, three bytes must remain, or p[i] would read
        // past the end.
        if (end - p <= follow)
            return false;
        for (int i = 1; i <= follow; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // E2 82 AC: 0x02, then 0x82, then 0x20AC.
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((follow == 2 && code < 0x800) || (follow == 3 && code < 0x10000) ||
            (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        p += follow + 1;
    }
    return true;
}

std::vector<std::string> entryArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i] != nullptr ? argv[i] : "";
        arguments.push_back(isValidUtf8(argument) ? argument : std::string());
    }
    return arguments;
}

} // namespace zv::host
