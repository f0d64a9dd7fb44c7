/*
 * Checks how the host turns the raw argument array into the list handed on, and where it finds its
 * own folder. A table feeds the UTF-8 check with well-formed and malformed byte sequences, then a
 * hand-built argument array shows what that check means for a whole command line.
 */
#include "host_paths.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HostArguments, InvalidUtf8BecomesEmptyAndKeepsItsPlace) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // The malformed rows sit at the edges of the encoding: ED A0 80 would be the surrogate U+D800,
    // C0 AF is a slash (2F) spread over two bytes, and F4 90 80 80 would be U+110000, one past the
    // last code point.
    const Case cases[] = {
        {"ascii", "--flag", true},
        {"turkish", "ağ çöşüİı", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"empty", "", true},
        {"lone continuation", "a\x80", false},
        {"truncated sequence", "\xC3", false},
        {"encoded surrogate", "\xED\xA0\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"latin-1 byte", "caf\xE9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zv::host::isValidUtf8(c.text), c.valid);
    }

    // A string and not a literal, because argv needs writable characters.
    std::string bad = "x\xFFy";
    char program[] = "zelvora";
    char first[] = "ağ";
    char third[] = "";
    char* argv[] = {program, first, bad.data(), third, nullptr};
    // The program's name is dropped; the malformed and the empty argument both come out empty.
    EXPECT_EQ(zv::host::entryArguments(4, argv), (std::vector<std::string>{"ağ", "", ""}));
    EXPECT_TRUE(zv::host::entryArguments(1, argv).empty());
}

TEST(HostArguments, ExecutableFolderIsTheTestsOwn) {
    EXPECT_EQ(zv::host::executableFolder(), QCoreApplication::applicationDirPath().toStdString());
}

} // namespace
