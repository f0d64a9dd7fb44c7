// RecordCipher seal/open against libsodium's AEAD called directly on the same sizes.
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
    static zv::RecordCipher c(core().generateKey(), core());
    return c;
}

const QString kRecordKey = QStringLiteral("ois.cache.v1");

void BM_RecordCipherSeal(benchmark::State& state) {
    const QString value(int(state.range(0)), QLatin1Char('x'));
    for (auto _ : state)
        benchmark::DoNotOptimize(cipher().seal(value, kRecordKey));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_RecordCipherOpen(benchmark::State& state) {
    const QString value(int(state.range(0)), QLatin1Char('x'));
    const QString body = cipher().seal(value, kRecordKey);
    for (auto _ : state)
        benchmark::DoNotOptimize(cipher().open(body, kRecordKey));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_SodiumSeal(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    std::vector<unsigned char> key(32), plain(n, 'x'), out(n + 40);
    const QByteArray ad = kRecordKey.toUtf8();
    crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
    for (auto _ : state) {
        randombytes_buf(out.data(), 24);
        crypto_aead_xchacha20poly1305_ietf_encrypt(out.data() + 24, nullptr, plain.data(), n,
                                                   reinterpret_cast<const unsigned char*>(ad.constData()),
                                                   std::size_t(ad.size()), nullptr, out.data(), key.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_SodiumOpen(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    std::vector<unsigned char> key(32), plain(n, 'x'), blob(n + 40), out(n);
    const QByteArray ad = kRecordKey.toUtf8();
    const auto* adp = reinterpret_cast<const unsigned char*>(ad.constData());
    crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
    randombytes_buf(blob.data(), 24);
    crypto_aead_xchacha20poly1305_ietf_encrypt(blob.data() + 24, nullptr, plain.data(), n, adp,
                                               std::size_t(ad.size()), nullptr, blob.data(), key.data());
    for (auto _ : state) {
        const int rc =
            crypto_aead_xchacha20poly1305_ietf_decrypt(out.data(), nullptr, nullptr, blob.data() + 24, n + 16,
                                                       adp, std::size_t(ad.size()), blob.data(), key.data());
        benchmark::DoNotOptimize(rc);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_RecordCipherSeal)->Arg(1024)->Arg(256 * 1024);
BENCHMARK(BM_SodiumSeal)->Arg(1024)->Arg(256 * 1024);
BENCHMARK(BM_RecordCipherOpen)->Arg(1024)->Arg(256 * 1024);
BENCHMARK(BM_SodiumOpen)->Arg(1024)->Arg(256 * 1024);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the core is found beside the executable
    if (sodium_init() < 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
