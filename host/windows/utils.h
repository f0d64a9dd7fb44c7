#pragma once

#include <string>
#include <vector>

namespace zv::host {

// Opens a new console and points standard output and error at it.
void attachDebugConsole();

// The process's arguments after the program name, as UTF-8.
std::vector<std::string> commandLineArguments();

// UTF-8 of at most 32767 UTF-16 units; empty for null or text that does not
// convert (an unpaired surrogate, for one).
std::string utf8FromWide(const wchar_t* text);

} // namespace zv::host
