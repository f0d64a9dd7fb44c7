#pragma once

#include <string>
#include <vector>

namespace zv::host {

// The folder of the running executable (symbolic links resolved), never the
// working directory; empty when it cannot be found.
std::string executableFolder();

// The arguments after the program name as UTF-8; one that is not valid UTF-8
// becomes an empty text and keeps its place.
std::vector<std::string> entryArguments(int argc, char** argv);

bool isValidUtf8(const std::string& text);

} // namespace zv::host
