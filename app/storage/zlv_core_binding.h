#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QString>

#include <cstdint>

namespace zv {

// The one door to the native crypto library. Loads it by absolute path at
// the first call (never by bare name, so a library planted in the working
// folder or on PATH is never picked up) and looks every export up as it
// loads. A failed load or lookup is not remembered: the next call tries
// again. Key and plaintext are never copied; a plaintext buffer is wiped when
// opening fails.
// All calls are synchronous and belong to the UI thread.
class ZlvCore {
public:
    explicit ZlvCore(QString libraryPath = defaultLibraryPath());
    ZlvCore(const ZlvCore&) = delete;
    ZlvCore& operator=(const ZlvCore&) = delete;

    // The process-wide binding over the library beside the executable.
    static ZlvCore& instance();
    // libzlv_core.so (zlv_core.dll on Windows) in the executable's folder.
    static QString defaultLibraryPath();

    const QString& libraryPath() const { return m_path; }
    bool initialized() const { return m_initialized; }

    // Calls zlv_init until it has succeeded once; throws ZlvCoreException.
    void ensureInitialized();
    bool selfTest();
    QString version();
    QByteArray generateKey();
    // nonce (24) + ciphertext + tag (16)
    QByteArray seal(const QByteArray& key, const QByteArray& associatedData, const QByteArray& plaintext);
    QByteArray open(const QByteArray& key, const QByteArray& associatedData, const QByteArray& blob);
    // The same over the caller's buffers, without copies: `out` holds plaintext
    // + overheadBytes (seal) or blob - overheadBytes (open) bytes and must not
    // overlap the input.
    void sealInto(const QByteArray& key, QByteArrayView associatedData, QByteArrayView plaintext, char* out);
    void openInto(const QByteArray& key, QByteArrayView associatedData, QByteArrayView blob, char* out);

    static constexpr int keyBytes = 32;
    static constexpr int overheadBytes = 40;

private:
    using InitFn = int32_t (*)();
    using KeygenFn = int32_t (*)(uint8_t*);
    using CryptFn = int32_t (*)(const uint8_t*, const uint8_t*, uint32_t, const uint8_t*, uint32_t, uint8_t*);
    using VersionFn = const char* (*)();

    void* resolve(const char* name);
    void lookUpAll();
    template <typename Fn> Fn bind(Fn& slot, const char* name) {
        if (!slot)
            slot = reinterpret_cast<Fn>(resolve(name));
        return slot;
    }

    QString m_path;
    QLibrary m_library;
    bool m_initialized = false;
    InitFn m_init = nullptr;
    KeygenFn m_keygen = nullptr;
    CryptFn m_seal = nullptr;
    CryptFn m_open = nullptr;
    InitFn m_selfTest = nullptr;
    VersionFn m_version = nullptr;
};

// Wipes memory so the compiler cannot drop the stores.
void secureWipe(void* data, std::size_t length);

} // namespace zv
