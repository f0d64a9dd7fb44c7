/*
 * Seals and opens byte buffers with XChaCha20-Poly1305 through libsodium, behind a plain C
 * interface. Sealing writes a random nonce, the ciphertext and the tag into one blob, and opening
 * takes that blob apart again with the same key and associated data. The functions that do
 * cryptography check their arguments first, then initialise libsodium themselves, so no earlier
 * zlv_init call is needed. Failures come back as result codes, and no state is kept between calls
 * beyond libsodium's own and the version text.
 */
#include "zlv_core.h"

#include <sodium.h>

#include <cstring>
#include <string>

namespace {

int32_t initSodium() {
    // 0: initialised now, 1: already initialised, -1: failed.
    return sodium_init() < 0 ? ZLV_ERR_INIT : ZLV_OK;
}

const unsigned char kSelfTestText[] = "Zelvora self-test";
// 17 bytes of text; sizeof gives 18.
constexpr std::size_t kSelfTestLen = sizeof(kSelfTestText) - 1; // without the NUL

} // namespace

extern "C" {

ZLV_API int32_t ZLV_CALL zlv_init(void) {
    return initSodium();
}

ZLV_API int32_t ZLV_CALL zlv_keygen(uint8_t* key) {
    if (key == nullptr)
        return ZLV_ERR_ARGUMENT;
    if (initSodium() != ZLV_OK)
        return ZLV_ERR_INIT;
    crypto_aead_xchacha20poly1305_ietf_keygen(key);
    return ZLV_OK;
}

// The caller's out must hold plain_len + 40 bytes. An empty plaintext is allowed, with a null
// pointer too, and gives a blob of 40 bytes.
ZLV_API int32_t ZLV_CALL zlv_seal(const uint8_t* key, const uint8_t* ad, uint32_t ad_len,
                                  const uint8_t* plain, uint32_t plain_len, uint8_t* out) {
    if (key == nullptr || out == nullptr || (ad == nullptr && ad_len != 0) ||
        (plain == nullptr && plain_len != 0))
        return ZLV_ERR_ARGUMENT;
    if (initSodium() != ZLV_OK)
        return ZLV_ERR_INIT;
    // A fresh nonce for each call, so equal plaintexts give different blobs. At 24 bytes it can be
    // drawn at random without a counter to prevent repeats. It must be in place before the
    // encryption, which reads it from out.
    randombytes_buf(out, ZLV_NONCE_BYTES);
    const int rc = crypto_aead_xchacha20poly1305_ietf_encrypt(out + ZLV_NONCE_BYTES, nullptr, plain,
                                                              plain_len, ad, ad_len, nullptr, out, key);
    return rc == 0 ? ZLV_OK : ZLV_ERR_CRYPTO;
}

ZLV_API int32_t ZLV_CALL zlv_open(const uint8_t* key, const uint8_t* ad, uint32_t ad_len, const uint8_t* blob,
                                  uint32_t blob_len, uint8_t* out) {
    // The length check also guards the subtractions below: they are unsigned, so a blob of 39
    // bytes less 40 would wrap to about 4 billion. A blob of exactly 40 bytes opens to an empty
    // plaintext, yet out must still not be null.
    if (key == nullptr || blob == nullptr || (ad == nullptr && ad_len != 0) ||
        blob_len < ZLV_OVERHEAD_BYTES || out == nullptr)
        return ZLV_ERR_ARGUMENT;
    if (initSodium() != ZLV_OK)
        return ZLV_ERR_INIT;
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        out, nullptr, nullptr, blob + ZLV_NONCE_BYTES, blob_len - ZLV_NONCE_BYTES, ad, ad_len, blob, key);
    if (rc != 0) {
        // Never leave partial plaintext behind.
        sodium_memzero(out, blob_len - ZLV_OVERHEAD_BYTES);
        return ZLV_ERR_CRYPTO;
    }
    return ZLV_OK;
}

// Runs a round trip with a throwaway key, then checks that a changed ciphertext is refused. It
// uses libsodium directly, not zlv_seal and zlv_open.
ZLV_API int32_t ZLV_CALL zlv_self_test(void) {
    if (initSodium() != ZLV_OK)
        return ZLV_ERR_INIT;

    unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES] = {0};
    unsigned char nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES] = {0};
    unsigned char cipher[kSelfTestLen + crypto_aead_xchacha20poly1305_ietf_ABYTES] = {0};
    unsigned char plain[kSelfTestLen] = {0};

    crypto_aead_xchacha20poly1305_ietf_keygen(key);
    randombytes_buf(nonce, sizeof nonce);

    int32_t result = ZLV_OK;
    unsigned long long cipherLen = 0;
    unsigned long long plainLen = 0;
    if (crypto_aead_xchacha20poly1305_ietf_encrypt(cipher, &cipherLen, kSelfTestText, kSelfTestLen, nullptr,
                                                   0, nullptr, nonce, key) != 0) {
        result = ZLV_ERR_CRYPTO;
    } else if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain, &plainLen, nullptr, cipher, cipherLen,
                                                          nullptr, 0, nonce, key) != 0 ||
               plainLen != kSelfTestLen || std::memcmp(plain, kSelfTestText, kSelfTestLen) != 0) {
        result = ZLV_ERR_CRYPTO;
    } else {
        // One flipped bit must break the tag, so here a decryption that succeeds is the failure.
        cipher[0] ^= 0x01;
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain, &plainLen, nullptr, cipher, cipherLen, nullptr,
                                                       0, nonce, key) == 0)
            result = ZLV_ERR_CRYPTO;
    }

    // Each outcome after the key is made passes through here, which is why the branches set result
    // instead of returning. Unlike a plain memset, sodium_memzero is not optimised away on buffers
    // about to go out of scope.
    sodium_memzero(key, sizeof key);
    sodium_memzero(plain, sizeof plain);
    return result;
}

ZLV_API const char* ZLV_CALL zlv_version(void) {
    // Built once; a function-local static is initialised thread-safely.
    static const std::string text = std::string("core 0.2.0 / libsodium ") + sodium_version_string();
    // The pointer belongs to the static string: callers must not free it.
    return text.c_str();
}

} // extern "C"
