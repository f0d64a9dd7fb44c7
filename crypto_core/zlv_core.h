/* Native crypto core: XChaCha20-Poly1305-IETF over libsodium, six C exports.
 *
 * Result codes: 0 success, -1 libsodium failed to initialise, -2 the
 * cryptographic operation failed, -3 bad argument.
 * Sealed blob: nonce (24) | ciphertext (n) | tag (16), n + 40 bytes in all.
 * Keys are 32 bytes; lengths are trusted, buffers belong to the caller. */
#ifndef ZLV_CORE_H
#define ZLV_CORE_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(ZLV_CORE_BUILDING)
#define ZLV_API __declspec(dllexport)
#else
#define ZLV_API __declspec(dllimport)
#endif
#define ZLV_CALL __stdcall
#else
#define ZLV_API __attribute__((visibility("default")))
#define ZLV_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define ZLV_OK 0
#define ZLV_ERR_INIT (-1)
#define ZLV_ERR_CRYPTO (-2)
#define ZLV_ERR_ARGUMENT (-3)

#define ZLV_KEY_BYTES 32
#define ZLV_NONCE_BYTES 24
#define ZLV_TAG_BYTES 16
#define ZLV_OVERHEAD_BYTES (ZLV_NONCE_BYTES + ZLV_TAG_BYTES)

ZLV_API int32_t ZLV_CALL zlv_init(void);
ZLV_API int32_t ZLV_CALL zlv_keygen(uint8_t* key);
ZLV_API int32_t ZLV_CALL zlv_open(const uint8_t* key, const uint8_t* ad, uint32_t ad_len, const uint8_t* blob,
                                  uint32_t blob_len, uint8_t* out);
ZLV_API int32_t ZLV_CALL zlv_seal(const uint8_t* key, const uint8_t* ad, uint32_t ad_len,
                                  const uint8_t* plain, uint32_t plain_len, uint8_t* out);
ZLV_API int32_t ZLV_CALL zlv_self_test(void);
ZLV_API const char* ZLV_CALL zlv_version(void);

#ifdef __cplusplus
}
#endif

#endif
