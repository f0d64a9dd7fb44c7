// Time from process start to the engine's first-frame callback, the way the
// host starts the application: a fresh child process per run, over a
// preferences file holding a 200 KB portal cache and ten GPA terms.
//
//   build-bench/bin/bench_startup --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true
#include "platform/prefs/settings_preferences_store.h"
#include "platform/securestore/secure_store.h"
#include "portal/ois_client.h"
#include "portal/ois_controller.h"
#include "zelvora/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QElapsedTimer g_sinceStart;

// The OS credential store is not part of what is measured.
class MemorySecureStore : public zv::SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (!m_values.contains(key))
            co_return std::nullopt;
        co_return m_values.value(key);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        m_values.insert(key, value);
        co_return;
    }

private:
    QHash<QString, QString> m_values;
};

void destroyStore(void* store) {
    delete static_cast<zv::SecureStore*>(store);
}

void firstFrame(void*) {
    std::printf("first-frame-ms %.3f\n", g_sinceStart.nsecsElapsed() / 1e6);
    std::fflush(stdout);
    std::_Exit(0);
}

int runChild(const char* dataFolder) {
    const std::string data = dataFolder;
    ZvEngineProjectRef project = ZvEngineProjectCreate(
        (data + "/assets").c_str(), (data + "/icudtl.dat").c_str(), (data + "/app.so").c_str());
    ZvViewControllerRef controller = ZvViewControllerCreate(1280, 720, project);
    ZvEngineRef engine = ZvViewControllerGetEngine(controller);
    if (engine == nullptr)
        return 2;
    ZvPluginRegistrarSetService(ZvEngineGetRegistrarForPlugin(engine, "secure_storage"),
                                new MemorySecureStore, &destroyStore);
    ZvEngineSetNextFrameCallback(engine, &firstFrame, nullptr);
    return ZvEngineRun(engine) == 0 ? 3 : 4;
}

QString tenGpaTerms() {
    QJsonArray terms;
    const char* grades[] = {"AA", "BA", "BB", "CB", "CC", "DC"};
    for (int t = 0; t < 10; ++t) {
        QJsonArray courses;
        for (int c = 0; c < 7; ++c)
            courses.append(QJsonObject{{"id", QStringLiteral("c%1-%2").arg(t).arg(c)},
                                       {"name", QStringLiteral("Ders %1").arg(c + 1)},
                                       {"credit", 3 + c % 3},
                                       {"grade", grades[(t + c) % 6]}});
        terms.append(QJsonObject{{"id", QStringLiteral("t%1").arg(t)},
                                 {"name", QStringLiteral("%1. dönem").arg(t + 1)},
                                 {"courses", courses}});
    }
    return QString::fromUtf8(QJsonDocument(terms).toJson(QJsonDocument::Compact));
}

// A portal cache of about 200 KB in the controller's own format.
QString portalCache() {
    zv::OisClient client;
    zv::OisController controller(client, nullptr);
    QList<zv::OisExamResult> results;
    int n = 0;
    QString text;
    while (text.size() < 200 * 1024) {
        for (int i = 0; i < 20; ++i, ++n) {
            zv::OisExamResult r;
            r.code = QStringLiteral("BIL%1").arg(100 + n);
            r.name = QStringLiteral("Bilgisayar Mühendisliğine Giriş %1").arg(n);
            for (int e = 0; e < 4; ++e)
                r.entries.append({QStringLiteral("Ara Sınav %1").arg(e + 1),
                                  QStringLiteral("%1").arg(40 + e * 10), QStringLiteral("12.11.2026"),
                                  QStringLiteral("Sınıf ortalaması 61,5")});
            results.append(r);
        }
        controller.mergeExamResults(results);
        text = QString::fromUtf8(controller.encode());
    }
    return text;
}

QCoro::Task<void> seed(QString path, QString gpa, QString ois) {
    std::unique_ptr<zv::SettingsPreferencesStore> store = co_await zv::SettingsPreferencesStore::open(path);
    co_await store->setValue(QStringLiteral("gpa.terms.v1"), gpa);
    co_await store->setValue(QStringLiteral("ois.cache.v1"), ois);
    co_await store->flush();
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    QTemporaryDir home;
    const QString dataHome = home.filePath(QStringLiteral("data"));
    const QString prefs = dataHome + QStringLiteral("/zelvora/preferences.ini");
    QDir().mkpath(QFileInfo(prefs).path());
    {
        auto task = seed(prefs, tenGpaTerms(), portalCache());
        while (!task.isReady())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    bool first = true;
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"), QCoreApplication::applicationDirPath() + QStringLiteral("/data")});
        child.waitForFinished(60000);
        const QByteArray out = child.readAllStandardOutput();
        const int at = out.indexOf("first-frame-ms ");
        if (at < 0) {
            state.SkipWithError(
                ("the child did not reach its first frame: " + child.readAllStandardError()).constData());
            break;
        }
        if (first) // what the application logged, e.g. records it could not read
            std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        first = false;
        const double ms = out.mid(at + 15).trimmed().toDouble();
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    g_sinceStart.start();
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argv[2]);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
