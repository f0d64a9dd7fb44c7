// zlv_core.dll as the application loads it: by absolute path, exports by name,
// with the ordinals of its export table.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using InitFn = int32_t(__stdcall*)();
using KeygenFn = int32_t(__stdcall*)(uint8_t*);
using CryptFn = int32_t(__stdcall*)(const uint8_t*, const uint8_t*, uint32_t, const uint8_t*, uint32_t,
                                    uint8_t*);
using VersionFn = const char*(__stdcall*)();

// The library is loaded once for the whole suite and the handle is shared, so each test first
// asserts that it is not null.
class ZlvCoreDll : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring folder(path);
        // Keeps the separator: "C:\t\a.exe" gives "C:\t\", to which the file name is added. The
        // library must therefore lie beside the test program.
        folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
        s_library = LoadLibraryW((folder + L"zlv_core.dll").c_str());
    }
    // Gives null for a missing export. Nothing checks that F matches the real signature and
    // calling convention, so the aliases above must be kept in step with the library.
    template <typename F> static F get(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(s_library, name)));
    }
    static HMODULE s_library;
};
HMODULE ZlvCoreDll::s_library = nullptr;

TEST_F(ZlvCoreDll, ExportsCarryOrdinalsOneToSixInTableOrder) {
    ASSERT_NE(s_library, nullptr);
    // The position in this list plus one is the expected ordinal, so a new export that shifts the
    // table fails here.
    const char* names[] = {"zlv_init", "zlv_keygen", "zlv_open", "zlv_seal", "zlv_self_test", "zlv_version"};
    for (int ordinal = 1; ordinal <= 6; ++ordinal) {
        FARPROC byName = GetProcAddress(s_library, names[ordinal - 1]);
        // The macro packs the number into the pointer argument, which makes GetProcAddress look up
        // by ordinal instead of by name.
        FARPROC byOrdinal = GetProcAddress(s_library, MAKEINTRESOURCEA(ordinal));
        ASSERT_NE(byName, nullptr) << names[ordinal - 1];
        EXPECT_EQ(byName, byOrdinal) << names[ordinal - 1];
    }
    EXPECT_EQ(GetProcAddress(s_library, MAKEINTRESOURCEA(7)), nullptr);
}

TEST_F(ZlvCoreDll, SealsAndOpensAndRefusesOtherAssociatedData) {
    ASSERT_NE(s_library, nullptr);
    EXPECT_EQ(get<InitFn>("zlv_init")(), 0);
    EXPECT_EQ(get<InitFn>("zlv_self_test")(), 0);
    const std::string version = get<VersionFn>("zlv_version")();
    // Found at position 0 means "starts with"; whatever version of libsodium follows is accepted.
    EXPECT_EQ(version.rfind("core 0.2.0 / libsodium ", 0), 0u) << version;

    uint8_t key[32];
    ASSERT_EQ(get<KeygenFn>("zlv_keygen")(key), 0);
    const std::string plain = "gizli kay\xC4\xB1t";
    const std::string ad = "ois.cache.v1";
    // A sealed text is 40 bytes longer than the plain one: these 12 bytes, the dotless i taking
    // two, give a blob of 52.
    std::vector<uint8_t> blob(plain.size() + 40);
    auto seal = get<CryptFn>("zlv_seal");
    auto open = get<CryptFn>("zlv_open");
    ASSERT_EQ(seal(key, reinterpret_cast<const uint8_t*>(ad.data()), static_cast<uint32_t>(ad.size()),
                   reinterpret_cast<const uint8_t*>(plain.data()), static_cast<uint32_t>(plain.size()),
                   blob.data()),
              0);

    // Filled with a value other than the text, so a match proves that the call wrote the output.
    std::vector<uint8_t> out(plain.size(), 0xAA);
    ASSERT_EQ(open(key, reinterpret_cast<const uint8_t*>(ad.data()), static_cast<uint32_t>(ad.size()),
                   blob.data(), static_cast<uint32_t>(blob.size()), out.data()),
              0);
    EXPECT_EQ(std::string(out.begin(), out.end()), plain);

    const std::string other = "gpa.terms.v1";
    // Filled again, so the zeros expected below must come from the failed call itself and not from
    // an untouched buffer.
    std::fill(out.begin(), out.end(), 0xAA);
    EXPECT_EQ(open(key, reinterpret_cast<const uint8_t*>(other.data()), static_cast<uint32_t>(other.size()),
                   blob.data(), static_cast<uint32_t>(blob.size()), out.data()),
              -2);
    EXPECT_EQ(out, std::vector<uint8_t>(plain.size(), 0)) << "no partial plaintext after a failed open";
}

} // namespace
