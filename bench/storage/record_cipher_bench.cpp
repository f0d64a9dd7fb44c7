// RecordCipher seal/open against their floor in the same run: libsodium's AEAD
// and libsodium's own base64 of the same bytes, in buffers made once.
#include "paired_timing.h"
#include "storage/record_cipher.h"
#include "storage/zlv_core_binding.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <vector>

namespace {

zv::ZlvCore& core() {
    return zv::ZlvCore::instance();
}

zv::RecordCipher& cipher() {
    // The static is built at the first call, from inside a benchmark, so the core is not looked up
    // before main has made the QCoreApplication. One random key then serves the whole run, and a
    // body sealed here opens here.
    static zv::RecordCipher c(core().generateKey(), core());
    return c;
}

const QString kRecordKey = QStringLiteral("ois.cache.v1");

// The nonce (24 bytes) and the tag (16) add 40 bytes to each plaintext.
constexpr int kOverhead =
    crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;

// Calls per timed batch: about the same work at every size.
int batchFor(std::size_t bytes) {
    // 1024 bytes give 64 calls a batch; 64 KB and more give one, where the division could reach 0.
    return bytes >= 64 * 1024 ? 1 : int(64 * 1024 / bytes);
}

// The floor's work on n bytes, with each buffer sized once so that no allocation is timed. The
// blob is nonce, ciphertext, tag; for n = 1024 it takes 1064 bytes, and its text 1421: 1420 base64
// characters and the NUL.
struct Floor {
    explicit Floor(std::size_t n)
        : n(n), key(crypto_aead_xchacha20poly1305_ietf_KEYBYTES), plain(n, 'x'), blob(n + kOverhead),
          text(sodium_base64_ENCODED_LEN(n + kOverhead, sodium_base64_VARIANT_ORIGINAL)),
          ad(kRecordKey.toUtf8()) {
        crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
        // Leaves a valid text behind, so open() can run without a seal() before it.
        seal();
    }
    const unsigned char* adp() const { return reinterpret_cast<const unsigned char*>(ad.constData()); }

    void seal() {
        randombytes_buf(blob.data(), crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
        // The ciphertext goes straight in behind the nonce, which is read from the head of the
        // same blob; the nonce must therefore be drawn first.
        crypto_aead_xchacha20poly1305_ietf_encrypt(blob.data() + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
                                                   nullptr, plain.data(), n, adp(), std::size_t(ad.size()),
                                                   nullptr, blob.data(), key.data());
        sodium_bin2base64(text.data(), text.size(), blob.data(), blob.size(), sodium_base64_VARIANT_ORIGINAL);
        benchmark::DoNotOptimize(text.data());
    }
    // Decodes back into the blob and decrypts back into the plaintext. Both get the bytes they
    // already held, so the call can be repeated without any reset.
    void open() {
        std::size_t length = 0;
        // The length leaves out the NUL: with no end pointer given, a character that is not base64
        // makes the decoding fail.
        if (sodium_base642bin(blob.data(), blob.size(), text.data(), text.size() - 1, nullptr, &length,
                              nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
            std::abort();
        const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), nullptr, nullptr, blob.data() + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
            length - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, adp(), std::size_t(ad.size()), blob.data(),
            key.data());
        benchmark::DoNotOptimize(rc);
    }

    std::size_t n;
    std::vector<unsigned char> key, plain, blob;
    std::vector<char> text;
    QByteArray ad;
};

void BM_SealVsFloor(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    Floor floor(n);
    // Latin characters take one byte each in UTF-8, so n characters stand against the floor's n
    // bytes.
    const QString value(int(n), QLatin1Char('x'));
    zv::bench::runAgainstFloor(
        state, batchFor(n), [&] { floor.seal(); },
        [&] { benchmark::DoNotOptimize(cipher().seal(value, kRecordKey)); });
    // Counts a batch for each iteration: 64 × 1024 = 65536 bytes at the small size, 262144 at the
    // large one.
    state.SetBytesProcessed(int64_t(state.iterations()) * batchFor(n) * state.range(0));
}
// Manual time makes the library use the times reported to it instead of its own clock; the fixed
// count stops it searching for one.
BENCHMARK(BM_SealVsFloor)->Arg(1024)->Arg(256 * 1024)->Iterations(301)->UseManualTime();

void BM_OpenVsFloor(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    Floor floor(n);
    // Sealed once, outside the timing, under the same record key that open is given.
    const QString body = cipher().seal(QString(int(n), QLatin1Char('x')), kRecordKey);
    zv::bench::runAgainstFloor(
        state, batchFor(n), [&] { floor.open(); },
        [&] { benchmark::DoNotOptimize(cipher().open(body, kRecordKey)); });
    state.SetBytesProcessed(int64_t(state.iterations()) * batchFor(n) * state.range(0));
}
BENCHMARK(BM_OpenVsFloor)->Arg(1024)->Arg(256 * 1024)->Iterations(301)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the core is found beside the executable
    // The floor calls libsodium directly, so it is initialised here before any benchmark runs. A
    // result of 1 means it already was, and is no failure.
    if (sodium_init() < 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
