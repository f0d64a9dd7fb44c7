// SecureBox over the in-memory preferences store: status over 200 records
// (warm: all opened once; cold: a fresh box), read and write of 200 KB.
#include "platform/prefs/memory_preferences_store.h"
#include "platform/securestore/secure_store.h"
#include "storage/record_cipher.h"
#include "storage/secure_box.h"
#include "storage/zlv_core_binding.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// A key store that holds nothing: reads find no value and writes are dropped, both without
// suspending. The boxes get their key through setKey instead.
class NoSecureStore : public zv::SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<void> write(QString, QString) override { co_return; }
};

// Preferences filled with sealed records, and the boxes that read them. The core is declared
// before the key because the key's initialiser calls it.
struct Fixture {
    zv::ZlvCore& core = zv::ZlvCore::instance();
    QByteArray key = core.generateKey();
    zv::MemoryPreferencesStore prefs;
    NoSecureStore keychain;

    explicit Fixture(int records, int valueSize) {
        zv::RecordCipher cipher(key, core);
        const QString value(valueSize, QLatin1Char('x'));
        for (int i = 0; i < records; ++i) {
            const QString k = QStringLiteral("record.%1").arg(i);
            // Seeds the stored form directly, prefix and then sealed body, without going through a
            // box. Each record is sealed under its own name, so a body belongs to one record.
            prefs.seed(k, zv::SecureBox::encryptedPrefix + cipher.seal(value, k));
        }
    }
    // Each box gets the key the records were sealed with; another key could not open them.
    std::unique_ptr<zv::SecureBox> box() {
        auto b = std::make_unique<zv::SecureBox>(prefs, keychain, core);
        b->setKey(key);
        return b;
    }
};

void BM_StatusWarm(benchmark::State& state) {
    Fixture f(200, 1024);
    auto box = f.box();
    // This untimed call takes the cost of the first opening, so the loop measures the later calls.
    box->status();
    for (auto _ : state)
        benchmark::DoNotOptimize(box->status());
}

void BM_StatusCold(benchmark::State& state) {
    Fixture f(200, 1024);
    for (auto _ : state) {
        // Making the box and setting its key stay out of the time. A new box each round keeps what
        // an earlier one learned from helping.
        state.PauseTiming();
        auto box = f.box();
        state.ResumeTiming();
        benchmark::DoNotOptimize(box->status());
    }
}

void BM_Read200K(benchmark::State& state) {
    // One record of 200 × 1024 = 204800 characters, named record.0, which is the name read below.
    Fixture f(1, 200 * 1024);
    auto box = f.box();
    for (auto _ : state)
        benchmark::DoNotOptimize(box->read(QStringLiteral("record.0")));
}

void BM_Write200K(benchmark::State& state) {
    // Seeds an empty record.0, so even the first write replaces an existing record.
    Fixture f(1, 0);
    auto box = f.box();
    const QString value(200 * 1024, QLatin1Char('y'));
    for (auto _ : state) {
        // The in-memory store completes the write without waiting.
        QCoro::Task<void> task = box->write(QStringLiteral("record.0"), value);
        benchmark::DoNotOptimize(task);
    }
}

BENCHMARK(BM_StatusWarm);
BENCHMARK(BM_StatusCold);
BENCHMARK(BM_Read200K);
BENCHMARK(BM_Write200K);

} // namespace

int main(int argc, char** argv) {
    // Must exist before the benchmarks run, since their fixtures are the first here to ask for the
    // core.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
