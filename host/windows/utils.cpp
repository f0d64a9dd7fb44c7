/*
 * Gives the host a debug console and turns the wide command line into UTF-8 strings.
 * commandLineArguments passes each argument through utf8FromWide, so one that does not convert
 * stays in the list as an empty string.
 */
#include "utils.h"

#include "zelvora/engine.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace zv::host {

void attachDebugConsole() {
    if (AllocConsole() == 0)
        return;
    FILE* stream = nullptr;
    if (freopen_s(&stream, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    // Keeps the C++ streams in step with the C streams that were just redirected.
    std::ios::sync_with_stdio();
    ZvResyncOutputStreams();
}

std::vector<std::string> commandLineArguments() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr)
        return {};
    std::vector<std::string> result;
    // Starts at 1 because entry 0 is the program name.
    for (int i = 1; i < count; ++i)
        result.push_back(utf8FromWide(arguments[i]));
    // CommandLineToArgvW returns one block for the array and its strings, and the caller frees it
    // with LocalFree.
    LocalFree(arguments);
    return result;
}

std::string utf8FromWide(const wchar_t* text) {
    if (text == nullptr)
        return {};
    const int length = static_cast<int>(wcsnlen(text, 32767));
    if (length == 0)
        return {};
    // The first call just measures. With an explicit length no terminator is counted, and the flag
    // makes an unpaired surrogate fail with 0 instead of becoming a replacement character.
    const int target =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
    if (target <= 0)
        return {};
    std::string utf8(static_cast<size_t>(target), '\0');
    const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, utf8.data(), target,
                                            nullptr, nullptr);
    if (written <= 0)
        return {};
    utf8.resize(static_cast<size_t>(written));
    return utf8;
}

} // namespace zv::host
