/*
 * Loads the native crypto library on first use and wraps its C functions in Qt-typed methods that
 * throw on failure. Calls go through bind, which returns a cached function pointer or falls back
 * to resolve; resolve loads the library and has lookUpAll fill the other slots, so later calls
 * skip the lookup. seal and open allocate the result and pass its storage to sealInto and
 * openInto, which check the lengths, narrow them to 32 bits and make the native call. None of them
 * calls ensureInitialized, so running zlv_init first is up to the caller.
 */
#include "storage/zlv_core_binding.h"

#include "storage/zlv_core_exception.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zv {

void secureWipe(void* data, std::size_t length) {
    if (!data || length == 0)
        return;
#if defined(_WIN32)
    SecureZeroMemory(data, length);
#elif defined(__GLIBC__)
    explicit_bzero(data, length);
#else
    // Volatile stores count as observable effects, so this loop survives optimisation even when
    // the buffer is freed right after it.
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (length--)
        *p++ = 0;
#endif
}

namespace {

constexpr std::uint64_t kMaxNative = std::numeric_limits<uint32_t>::max();

// One native buffer, released (and wiped when it held a secret) on every path.
class NativeBuffer {
public:
    NativeBuffer(std::size_t length, bool secret) : m_length(length), m_secret(secret) {
        // malloc(0) may return null, which would look like a failed allocation, so at least one
        // byte is requested while m_length stays 0.
        m_data = static_cast<uint8_t*>(std::malloc(length == 0 ? 1 : length));
        if (!m_data)
            throw std::bad_alloc();
    }
    // The source is left with a null pointer, so its destructor returns early and the memory is
    // wiped and freed once.
    NativeBuffer(NativeBuffer&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_length(other.m_length), m_secret(other.m_secret) {}
    NativeBuffer(const NativeBuffer&) = delete;
    NativeBuffer& operator=(const NativeBuffer&) = delete;
    ~NativeBuffer() {
        if (!m_data)
            return;
        // The wipe has to come before free, because the memory may not be touched afterwards.
        if (m_secret)
            secureWipe(m_data, m_length);
        std::free(m_data);
    }
    uint8_t* data() const { return m_data; }
    // Makes a deep copy, so the result stays valid after this buffer is gone.
    QByteArray toBytes() const {
        return QByteArray(reinterpret_cast<const char*>(m_data), qsizetype(m_length));
    }

private:
    uint8_t* m_data = nullptr;
    std::size_t m_length;
    bool m_secret;
};

const uint8_t* bytesOf(QByteArrayView bytes) {
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

// The sum is taken in 64 bits, so it cannot wrap itself. With extra = 40 the longest accepted
// length is 4294967295 - 40 = 4294967255.
void checkNativeLength(qsizetype length, qsizetype extra) {
    if (std::uint64_t(length) + std::uint64_t(extra) > kMaxNative)
        throw ZlvCoreException(QStringLiteral("Veri şifreleme çekirdeği için çok büyük."), -3);
}

} // namespace

ZlvCore::ZlvCore(QString libraryPath) : m_path(std::move(libraryPath)) {}

ZlvCore& ZlvCore::instance() {
    static ZlvCore core;
    return core;
}

QString ZlvCore::defaultLibraryPath() {
#if defined(_WIN32)
    const QString name = QStringLiteral("zlv_core.dll");
#elif defined(__APPLE__)
    const QString name = QStringLiteral("libzlv_core.dylib");
#else
    const QString name = QStringLiteral("libzlv_core.so");
#endif
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
}

void* ZlvCore::resolve(const char* name) {
    if (!m_library.isLoaded()) {
        if (!QDir::isAbsolutePath(m_path))
            throw NativeLibraryError(QStringLiteral("Kitaplık yolu mutlak değil: %1").arg(m_path));
        m_library.setFileName(m_path);
        if (!m_library.load())
            throw NativeLibraryError(m_library.errorString());
        lookUpAll();
    }
    // Runs even when lookUpAll has just filled the same slot; bind then stores this result over
    // it. This lookup is the one that turns a missing export into an exception.
    QFunctionPointer fn = m_library.resolve(name);
    if (!fn)
        throw NativeLibraryError(QStringLiteral("%1 işlevi bulunamadı: %2").arg(QLatin1String(name), m_path));
    return reinterpret_cast<void*>(fn);
}

// Every export at once, while the library loads: a lookup takes the
// process's loader lock, which another thread loading a library (the graphics
// driver, at start) may hold for a long while. One missing here is looked up
// again at its use, which reports it.
void ZlvCore::lookUpAll() {
    // The slots have different function pointer types, so the cast target is taken from the slot
    // itself, with the reference stripped. A failed lookup leaves the slot null, which makes bind
    // try again.
    const auto lookUp = [this](auto& slot, const char* name) {
        if (!slot)
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(m_library.resolve(name));
    };
    lookUp(m_init, "zlv_init");
    lookUp(m_keygen, "zlv_keygen");
    lookUp(m_seal, "zlv_seal");
    lookUp(m_open, "zlv_open");
    lookUp(m_selfTest, "zlv_self_test");
    lookUp(m_version, "zlv_version");
}

void ZlvCore::ensureInitialized() {
    if (m_initialized)
        return;
    const int32_t result = bind(m_init, "zlv_init")();
    if (result != 0)
        throw ZlvCoreException(QStringLiteral("Şifreleme çekirdeği başlatılamadı."), result);
    m_initialized = true;
}

// Only a zero result passes. A library that cannot be loaded throws from bind instead of returning
// false.
bool ZlvCore::selfTest() {
    return bind(m_selfTest, "zlv_self_test")() == 0;
}

QString ZlvCore::version() {
    const char* text = bind(m_version, "zlv_version")();
    return text ? QString::fromUtf8(text) : QString();
}

QByteArray ZlvCore::generateKey() {
    const KeygenFn keygen = bind(m_keygen, "zlv_keygen");
    // Marked secret, so the native copy of the key is wiped on return and also when the throw
    // below unwinds.
    NativeBuffer key(keyBytes, true);
    const int32_t result = keygen(key.data());
    if (result != 0)
        throw ZlvCoreException(QStringLiteral("Anahtar üretilemedi."), result);
    return key.toBytes();
}

void ZlvCore::sealInto(const QByteArray& key, QByteArrayView associatedData, QByteArrayView plaintext,
                       char* out) {
    if (key.size() != keyBytes)
        throw ZlvCoreException(QStringLiteral("Anahtar uzunluğu yanlış."), -3);
    // The native lengths are 32-bit: refuse what would wrap.
    checkNativeLength(plaintext.size(), overheadBytes);
    checkNativeLength(associatedData.size(), 0);
    const CryptFn sealFn = bind(m_seal, "zlv_seal");
    const int32_t result =
        sealFn(bytesOf(key), bytesOf(associatedData), uint32_t(associatedData.size()), bytesOf(plaintext),
               uint32_t(plaintext.size()), reinterpret_cast<uint8_t*>(out));
    if (result != 0)
        throw ZlvCoreException(QStringLiteral("Şifreleme başarısız."), result);
}

void ZlvCore::openInto(const QByteArray& key, QByteArrayView associatedData, QByteArrayView blob, char* out) {
    if (key.size() != keyBytes)
        throw ZlvCoreException(QStringLiteral("Anahtar uzunluğu yanlış."), -3);
    // Exactly 40 bytes is accepted and stands for an empty plaintext.
    if (blob.size() < overheadBytes)
        throw ZlvCoreException(QStringLiteral("Şifreli veri çok kısa."), -3);
    checkNativeLength(blob.size(), 0);
    checkNativeLength(associatedData.size(), 0);
    const CryptFn openFn = bind(m_open, "zlv_open");
    const int32_t result = openFn(bytesOf(key), bytesOf(associatedData), uint32_t(associatedData.size()),
                                  bytesOf(blob), uint32_t(blob.size()), reinterpret_cast<uint8_t*>(out));
    if (result != 0)
        throw ZlvCoreException(QStringLiteral("Şifreli veri açılamadı."), result);
}

QByteArray ZlvCore::seal(const QByteArray& key, const QByteArray& associatedData,
                         const QByteArray& plaintext) {
    // Repeats the check in sealInto so that an oversized input is refused before the allocation. A
    // 100-byte plaintext gets a 140-byte result.
    checkNativeLength(plaintext.size(), overheadBytes);
    QByteArray out(plaintext.size() + overheadBytes, Qt::Uninitialized);
    sealInto(key, associatedData, plaintext, out.data());
    return out;
}

QByteArray ZlvCore::open(const QByteArray& key, const QByteArray& associatedData, const QByteArray& blob) {
    if (key.size() != keyBytes)
        throw ZlvCoreException(QStringLiteral("Anahtar uzunluğu yanlış."), -3);
    if (blob.size() < overheadBytes)
        throw ZlvCoreException(QStringLiteral("Şifreli veri çok kısa."), -3);
    // Refused lengths never get an output buffer (nor its wipe).
    checkNativeLength(blob.size(), 0);
    checkNativeLength(associatedData.size(), 0);
    QByteArray out(blob.size() - overheadBytes, Qt::Uninitialized);
    // openInto writes straight into out, so a failure can leave part of the plaintext there. Any
    // exception type triggers the wipe and is then passed on unchanged.
    try {
        openInto(key, associatedData, blob, out.data());
    } catch (...) {
        secureWipe(out.data(), std::size_t(out.size()));
        throw;
    }
    return out;
}

} // namespace zv
