// Exec to the first window, measured from outside as a user sees it, for
// Zelvora and for a floor program (a bare Material ApplicationWindow of the
// same size with about forty ordinary controls), alternating in every round.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build-bench/bin/bench_startup [rounds] [--runs]
//
// Zelvora starts the way the Linux host starts it, with the real plug-ins:
// its master key lives in a real Secret Service (gnome-keyring, unlocked, in
// a private D-Bus session of the benchmark's own, with HOME and XDG_* in a
// temporary folder). Three cases, each with its own medians:
//   warm         an existing profile (the key in the keyring, a 200 KB
//                encrypted portal cache and ten GPA terms);
//   first start  a fresh profile every round: no preferences file and no key,
//                so start-up creates the master key in the keyring;
//   warm, load   as warm, while a load generator of the benchmark's own keeps
//                four cores busy.
// Each run is timed from exec to the map of the child's top-level window,
// seen by this process on the X server, and to the first frame after it, as
// the child's render thread reports it (with the CPU time its UI thread and
// the whole process had used by then: the figures that stay put while other
// work shares the machine). The floor runs in the same environment.
#include "platform/prefs/settings_preferences_store.h"
#include "platform/securestore/keychain_secure_store.h"
#include "portal/ois_client.h"
#include "portal/ois_controller.h"
#include "storage/secure_box.h"
#include "storage/zlv_core_binding.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <QCoroTask>
#include <qt6keychain/keychain.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Keeps `threads` cores busy until killed.
int runLoad(int threads) {
    std::vector<std::thread> spinners;
    std::atomic<unsigned> sink{0};
    for (int i = 0; i < threads; ++i)
        spinners.emplace_back([&sink] {
            unsigned x = 1;
            for (;;) {
                for (int k = 0; k < 1000000; ++k)
                    x = x * 1664525u + 1013904223u;
                sink.fetch_add(x, std::memory_order_relaxed);
            }
        });
    for (auto& t : spinners)
        t.join();
    return 0;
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

// Child of a keyring session: makes the master key in the keyring (as a first
// start does) and writes the two records sealed with it.
QCoro::Task<void> seed(QString path) {
    std::unique_ptr<zv::SettingsPreferencesStore> store = co_await zv::SettingsPreferencesStore::open(path);
    zv::KeychainSecureStore keychain;
    std::unique_ptr<zv::SecureBox> box =
        co_await zv::openSecureBox(*store, keychain, zv::ZlvCore::instance());
    if (!box->hasKey())
        throw std::runtime_error("the keyring gave no key");
    co_await box->write(QStringLiteral("gpa.terms.v1"), tenGpaTerms());
    co_await box->write(QStringLiteral("ois.cache.v1"), portalCache());
    if (box->writeFailed())
        throw std::runtime_error("a record was not written");
    co_await store->flush();
}

QCoro::Task<void> seedInto(QString path, int* code) {
    try {
        co_await seed(path);
        *code = 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seeding failed: %s\n", e.what());
        *code = 1;
    }
}

int runSeed(int argc, char** argv, const char* path) {
    QCoreApplication app(argc, argv);
    int code = -1;
    auto task = seedInto(QString::fromLocal8Bit(path), &code);
    while (code < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return code;
}

// Child of a keyring session: removes the master key, for a first start.
int runForgetKey(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QKeychain::DeletePasswordJob job(QStringLiteral("Zelvora"));
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QStringLiteral("zlv.master_key.v1"));
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, [&done] { done = true; });
    job.start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) {
        std::fprintf(stderr, "forgetting the key failed: %s\n", qPrintable(job.errorString()));
        return 1;
    }
    return 0;
}

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double loadAverage() {
    double one = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1)
            one = 0;
        std::fclose(f);
    }
    return one;
}

// Sees the children's windows appear on the X server.
class MapWatch {
public:
    MapWatch() {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~MapWatch() {
        if (m_connection != nullptr)
            xcb_disconnect(m_connection);
    }
    bool ok() const { return m_connection != nullptr; }

    // Drops what came before a run.
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // A top-level window of at least 200 pixels each way has been mapped
    // (Qt's 1x1 client leader is not the window a user sees).
    bool windowMapped() {
        bool seen = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
                    m_connection, xcb_get_geometry(m_connection, map->window), nullptr);
                if (geometry != nullptr && geometry->width >= 200 && geometry->height >= 200)
                    seen = true;
                std::free(geometry);
            }
            std::free(event);
        }
        return seen;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};

// CPU time used and time spent waiting for a CPU, in ms.
struct Cpu {
    double ui = 0, uiWaiting = 0, process = 0;
};

// schedstat: time on a CPU and time waiting on a run queue, in ns.
bool schedstat(const QString& path, double* run, double* wait) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = file.readAll().split(' ');
    if (fields.size() < 2)
        return false;
    *run = fields[0].toDouble() * 1e-6;
    *wait = fields[1].toDouble() * 1e-6;
    return true;
}

// The child's threads as the window is mapped: its main thread, and the sum of
// the threads alive then.
std::optional<Cpu> cpuOf(qint64 pid) {
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    Cpu cpu;
    if (!schedstat(QStringLiteral("%1/%2/schedstat").arg(tasks).arg(pid), &cpu.ui, &cpu.uiWaiting))
        return std::nullopt;
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        double run = 0, wait = 0;
        if (schedstat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"), &run, &wait))
            cpu.process += run;
    }
    return cpu;
}

struct Run {
    std::optional<double> mapped, frame;
    std::optional<Cpu> atMap, atFrame;
    QByteArray errors;
};

void stop(QProcess& child) {
    if (child.state() == QProcess::NotRunning)
        return;
    child.terminate();
    if (!child.waitForFinished(5000)) {
        child.kill();
        child.waitForFinished(5000);
    }
}

Run measure(const QString& program, const QProcessEnvironment& env, MapWatch& watch) {
    QProcess child;
    child.setProcessEnvironment(env);
    watch.drain();
    Run run;
    const Clock::time_point start = Clock::now();
    child.start(program, {});
    QByteArray out;
    while (msSince(start) < 30000 && child.state() != QProcess::NotRunning) {
        if (!run.mapped && watch.windowMapped()) {
            run.mapped = msSince(start);
            run.atMap = cpuOf(child.processId());
        }
        child.waitForReadyRead(1);
        out += child.readAllStandardOutput();
        if (!run.frame) {
            const qsizetype at = out.indexOf("frame ");
            const qsizetype end = at < 0 ? -1 : out.indexOf('\n', at);
            if (end > 0) {
                run.frame = msSince(start);
                const QList<QByteArray> fields = out.mid(at, end - at).split(' ');
                if (fields.size() == 4)
                    run.atFrame = Cpu{fields[1].toDouble(), fields[3].toDouble(), fields[2].toDouble()};
            }
        }
        if (run.frame && run.mapped)
            break;
    }
    stop(child);
    run.errors = child.readAllStandardError();
    return run;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::vector<double> mapped, frame;
    std::vector<double> mapUi, mapWaiting, mapProcess, frameUi, frameWaiting, frameProcess;
    void add(const Run& run) {
        if (run.mapped)
            mapped.push_back(*run.mapped);
        if (run.frame)
            frame.push_back(*run.frame);
        if (run.atMap) {
            mapUi.push_back(run.atMap->ui);
            mapWaiting.push_back(run.atMap->uiWaiting);
            mapProcess.push_back(run.atMap->process);
        }
        if (run.atFrame) {
            frameUi.push_back(run.atFrame->ui);
            frameWaiting.push_back(run.atFrame->uiWaiting);
            frameProcess.push_back(run.atFrame->process);
        }
    }
};

void report(const char* what, const std::vector<double>& zelvora, const std::vector<double>& floor,
            std::optional<double> goal) {
    if (zelvora.empty() || floor.empty()) {
        std::printf("  %-34s no runs\n", what);
        return;
    }
    const double z = median(zelvora), f = median(floor);
    std::printf("  %-34s zelvora %7.1f ms  floor %7.1f ms  ratio %.2f", what, z, f, f > 0 ? z / f : 0);
    if (goal)
        std::printf("  goal %.2f %s", *goal, z / f <= *goal ? "met" : "NOT MET");
    std::printf("  [n %zu/%zu, min %.1f/%.1f]\n", zelvora.size(), floor.size(),
                *std::min_element(zelvora.begin(), zelvora.end()),
                *std::min_element(floor.begin(), floor.end()));
}

// A private D-Bus session with an unlocked gnome-keyring serving the Secret
// Service, over HOME and XDG_* in a folder of its own.
class KeyringSession {
public:
    bool start(const QProcessEnvironment& base) {
        if (!m_home.isValid())
            return false;
        const QString home = m_home.path();
        m_env = base;
        m_env.insert(QStringLiteral("HOME"), home);
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        m_env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        for (const char* dir : {"/.local/share", "/.config", "/.cache", "/run"})
            QDir().mkpath(home + QLatin1String(dir));
        QFile::setPermissions(home + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        m_bus.setProcessEnvironment(m_env);
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address=1")});
        QByteArray address;
        QElapsedTimer wait;
        wait.start();
        while (!address.contains('\n') && wait.elapsed() < 5000 && m_bus.state() != QProcess::NotRunning) {
            m_bus.waitForReadyRead(100);
            address += m_bus.readAllStandardOutput();
        }
        address = address.trimmed();
        if (address.isEmpty()) {
            std::fprintf(stderr, "dbus-daemon did not start\n");
            return false;
        }
        m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));

        m_keyring.setProcessEnvironment(m_env);
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                         QStringLiteral("--components=secrets")});
        // The keyring's password on standard input, written before anything waits on the daemon.
        m_keyring.waitForStarted();
        m_keyring.write("bench");
        m_keyring.waitForBytesWritten();
        m_keyring.closeWriteChannel();
        // Serving before anyone asks: the bus would otherwise start a daemon of its own.
        const QString name = QStringLiteral("bench-keyring-%1").arg(quintptr(this));
        bool serving = false;
        {
            QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), name);
            while (!serving && wait.elapsed() < 10000 && m_keyring.state() != QProcess::NotRunning) {
                serving =
                    bus.isConnected() &&
                    bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
                if (!serving)
                    QThread::msleep(20);
            }
        }
        QDBusConnection::disconnectFromBus(name);
        if (!serving)
            std::fprintf(stderr, "gnome-keyring-daemon serves no Secret Service (%s): %s\n",
                         m_keyring.state() == QProcess::NotRunning ? "ended" : "running",
                         m_keyring.readAllStandardError().constData());
        return serving;
    }

    ~KeyringSession() {
        stop(m_keyring);
        stop(m_bus);
    }

    const QProcessEnvironment& environment() const { return m_env; }
    QString dataHome() const { return m_env.value(QStringLiteral("XDG_DATA_HOME")); }

    // Runs a helper mode of this program inside the session.
    bool helper(const QStringList& arguments) const {
        QProcess child;
        child.setProcessEnvironment(m_env);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(30000)) {
            stop(child);
            return false;
        }
        if (child.exitCode() != 0)
            std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QProcess m_bus, m_keyring;
};

struct Programs {
    QString zelvora, floor;
};

void runCase(const char* name, double goal, int rounds, const QProcessEnvironment& env,
             const Programs& programs, MapWatch& watch, bool printRuns,
             const std::function<bool()>& beforeZelvora) {
    Series z, f;
    bool logged = false;
    const double loadBefore = loadAverage();
    std::vector<double> loads;
    const auto zelvoraRun = [&] {
        if (beforeZelvora && !beforeZelvora())
            return Run{};
        return measure(programs.zelvora, env, watch);
    };
    for (int i = 0; i < rounds; ++i) {
        Run a, b;
        // The order alternates, so neither always starts on a cache the other warmed.
        if (i % 2 == 0) {
            a = zelvoraRun();
            b = measure(programs.floor, env, watch);
        } else {
            b = measure(programs.floor, env, watch);
            a = zelvoraRun();
        }
        loads.push_back(loadAverage());
        if (!a.frame && !logged) {
            std::fprintf(stderr, "zelvora showed no frame: %s\n", a.errors.constData());
            logged = true;
        }
        if (printRuns) {
            const Cpu am = a.atMap.value_or(Cpu{}), bm = b.atMap.value_or(Cpu{});
            const Cpu af = a.atFrame.value_or(Cpu{}), bf = b.atFrame.value_or(Cpu{});
            std::printf("    %2d  zelvora %6.1f / %6.1f ms, ui %5.1f / %5.1f (waited %5.1f / %5.1f)"
                        "  floor %6.1f / %6.1f ms, ui %5.1f / %5.1f (waited %5.1f / %5.1f)  load %.1f\n",
                        i + 1, a.mapped.value_or(0), a.frame.value_or(0), am.ui, af.ui, am.uiWaiting,
                        af.uiWaiting, b.mapped.value_or(0), b.frame.value_or(0), bm.ui, bf.ui, bm.uiWaiting,
                        bf.uiWaiting, loads.back());
        }
        z.add(a);
        f.add(b);
    }
    std::printf("%s: %d rounds; load average %.1f at the start, %.1f median, %.1f at the end\n", name, rounds,
                loadBefore, median(loads), loadAverage());
    report("exec -> window mapped", z.mapped, f.mapped, goal);
    report("exec -> first frame", z.frame, f.frame, goal);
    report("UI thread CPU to the map", z.mapUi, f.mapUi, std::nullopt);
    report("UI thread CPU to the first frame", z.frameUi, f.frameUi, std::nullopt);
    report("UI thread waiting, to the map", z.mapWaiting, f.mapWaiting, std::nullopt);
    report("process CPU to the map", z.mapProcess, f.mapProcess, std::nullopt);
    report("process CPU to the first frame", z.frameProcess, f.frameProcess, std::nullopt);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--load") == 0)
        return runLoad(std::max(1, std::atoi(argv[2])));
    if (argc > 2 && std::strcmp(argv[1], "--seed") == 0)
        return runSeed(argc, argv, argv[2]);
    if (argc > 1 && std::strcmp(argv[1], "--forget-key") == 0)
        return runForgetKey(argc, argv);

    QCoreApplication app(argc, argv);
    int rounds = 15;
    bool printRuns = false;
    QStringList only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            printRuns = true;
        else if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = QString::fromLocal8Bit(argv[i] + 7).split(QLatin1Char(','));
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    const auto wanted = [&only](const char* name) {
        return only.isEmpty() || only.contains(QLatin1String(name));
    };

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    MapWatch watch;
    if (!watch.ok()) {
        std::fprintf(stderr, "no X display: run inside xvfb-run\n");
        return 1;
    }
    const QString folder = QCoreApplication::applicationDirPath();
    const Programs programs{folder + QStringLiteral("/bench_startup_zelvora"),
                            folder + QStringLiteral("/bench_startup_floor")};
    std::printf("%d rounds a case, alternating with the floor; xcb; medians\n", rounds);

    if (wanted("warm") || wanted("load")) {
        KeyringSession session;
        if (!session.start(base))
            return 1;
        const QString prefs = session.dataHome() + QStringLiteral("/zelvora/preferences.ini");
        QDir().mkpath(QFileInfo(prefs).path());
        if (!session.helper({QStringLiteral("--seed"), prefs})) {
            std::fprintf(stderr, "could not seed the warm profile\n");
            return 1;
        }
        // One run of each first: caches warm, nothing counted.
        measure(programs.zelvora, session.environment(), watch);
        measure(programs.floor, session.environment(), watch);
        if (wanted("warm"))
            runCase("warm start", 1.10, rounds, session.environment(), programs, watch, printRuns, {});
        if (wanted("load")) {
            QProcess load;
            load.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--load"), QStringLiteral("4")});
            load.waitForStarted();
            QThread::msleep(1000);
            runCase("warm start, four cores kept busy", 1.20, rounds, session.environment(), programs, watch,
                    printRuns, {});
            stop(load);
        }
    }
    if (wanted("first")) {
        KeyringSession session;
        if (!session.start(base))
            return 1;
        const QString profile = session.dataHome() + QStringLiteral("/zelvora");
        // A fresh profile each round: no preferences, no key in the keyring.
        const auto fresh = [&session, profile] {
            QDir(profile).removeRecursively();
            return session.helper({QStringLiteral("--forget-key")});
        };
        fresh();
        measure(programs.zelvora, session.environment(), watch);
        measure(programs.floor, session.environment(), watch);
        runCase("first start", 1.20, rounds, session.environment(), programs, watch, printRuns, fresh);
    }
    return 0;
}
