// Stand-ins for the native crypto core, built as separate libraries to
// exercise the binding's failure paths. They also count the calls.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

// C linkage keeps the names unmangled, so a lookup by plain name such as QLibrary::resolve finds
// them. Default visibility exports them even where a library hides its symbols.
#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {
std::map<std::string, int>& calls() {
    static std::map<std::string, int> counts;
    return counts;
}
int count(const char* name) {
    return ++calls()[name];
}
} // namespace

FAKE_API int32_t zlv_init() {
#if defined(FAKE_INIT_FAILS_ONCE)
    // The first call gives -1 and later ones 0. The count is static to the loaded library, so a
    // fresh copy fails once again.
    return count("zlv_init") == 1 ? -1 : 0;
#else
    count("zlv_init");
    return 0;
#endif
}

FAKE_API int32_t zlv_keygen(uint8_t* key) {
    count("zlv_keygen");
    std::memset(key, 0x11, 32);
    return 0;
}

FAKE_API int32_t zlv_seal(const uint8_t*, const uint8_t*, uint32_t, const uint8_t*, uint32_t plain_len,
                          uint8_t* out) {
    count("zlv_seal");
    // Sealed text is 40 bytes longer than its plain text, so out must have room for plain_len +
    // 40.
    std::memset(out, 0, plain_len + 40u);
    return 0;
}

FAKE_API int32_t zlv_open(const uint8_t*, const uint8_t*, uint32_t, const uint8_t*, uint32_t, uint8_t*) {
    count("zlv_open");
    return -2;
}

FAKE_API int32_t zlv_self_test() {
    count("zlv_self_test");
#if defined(FAKE_SELF_TEST_FAILS)
    return -2;
#else
    return 0;
#endif
}

#if !defined(FAKE_NO_VERSION)
FAKE_API const char* zlv_version() {
    count("zlv_version");
    return "fake core";
}
#endif

FAKE_API int zlv_fake_calls(const char* name) {
    auto it = calls().find(name);
    // find() adds no entry for a name that was not called, which counts as 0.
    return it == calls().end() ? 0 : it->second;
}
