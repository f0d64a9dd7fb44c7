// Exec to the first window, measured from outside as a user sees it, for
// Zelvora and for a floor program (a bare Material ApplicationWindow of the
// same size with about forty ordinary controls), alternating in one run.
// Zelvora starts the way the Linux host starts it, over a preferences file
// holding a 200 KB portal cache and ten GPA terms.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build-bench/bin/bench_startup [rounds]
//
// Under xcb the time is the map of the child's top-level window, seen by this
// process on the X server, and the first frame after it; offscreen, where no
// window can be seen, the first rendered frame as the child reports it on
// its standard output.
#include "platform/prefs/settings_preferences_store.h"
#include "platform/securestore/secure_store.h"
#include "portal/ois_client.h"
#include "portal/ois_controller.h"
#include "support/memory_secure_store.h"
#include "zelvora/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "zelvora/engine_qt.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <QCoroTask>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

using zv::test::MemorySecureStore;

void destroyStore(void* store) {
    delete static_cast<zv::SecureStore*>(store);
}

// The child says when its first frame after showing has been rendered.
void reportFirstFrame(QQuickWindow* window) {
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::printf("frame\n");
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
}

void showView(void* view) {
    ZvViewShow(static_cast<ZvViewRef>(view));
}

// As the Linux host: the view shows itself at the first-frame callback.
int runZelvora(const char* dataFolder) {
    const std::string data = dataFolder;
    ZvEngineProjectRef project = ZvEngineProjectCreate(
        (data + "/assets").c_str(), (data + "/icudtl.dat").c_str(), (data + "/app.so").c_str());
    ZvViewControllerRef controller = ZvViewControllerCreate(1280, 720, project);
    ZvEngineRef engine = ZvViewControllerGetEngine(controller);
    ZvViewRef view = ZvViewControllerGetView(controller);
    if (engine == nullptr || view == nullptr)
        return 2;
    ZvPluginRegistrarSetService(ZvEngineGetRegistrarForPlugin(engine, "secure_storage"),
                                new MemorySecureStore, &destroyStore);
    ZvViewSetTitle(view, "Zelvora");
    reportFirstFrame(zv::engine::window(engine));
    ZvEngineSetNextFrameCallback(engine, &showView, view);
    ZvViewControllerForceRedraw(controller);
    return ZvEngineRun(engine);
}

int runFloor(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [](QObject* object, const QUrl&) {
        if (auto* window = qobject_cast<QQuickWindow*>(object))
            reportFirstFrame(window);
    });
    engine.load(QUrl(QStringLiteral("qrc:/floor/Floor.qml")));
    if (engine.rootObjects().isEmpty())
        return 2;
    return app.exec();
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

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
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

struct Run {
    std::optional<double> mapped; // xcb only
    std::optional<double> frame;
    QByteArray errors;
};

Run measure(const QStringList& arguments, const QProcessEnvironment& env, MapWatch* watch) {
    QProcess child;
    child.setProcessEnvironment(env);
    if (watch != nullptr)
        watch->drain();
    Run run;
    const Clock::time_point start = Clock::now();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QByteArray out;
    while (msSince(start) < 30000 && child.state() != QProcess::NotRunning) {
        if (watch != nullptr && !run.mapped && watch->windowMapped())
            run.mapped = msSince(start);
        child.waitForReadyRead(1);
        out += child.readAllStandardOutput();
        if (!run.frame && out.contains("frame\n"))
            run.frame = msSince(start);
        if (run.frame && (watch == nullptr || run.mapped))
            break;
    }
    child.terminate();
    if (!child.waitForFinished(5000)) {
        child.kill();
        child.waitForFinished(5000);
    }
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
    void add(const Run& run) {
        if (run.mapped)
            mapped.push_back(*run.mapped);
        if (run.frame)
            frame.push_back(*run.frame);
    }
};

void report(const char* platform, const char* what, const std::vector<double>& zelvora,
            const std::vector<double>& floor) {
    if (zelvora.empty() || floor.empty()) {
        std::printf("%-10s %-26s no runs\n", platform, what);
        return;
    }
    const double z = median(zelvora), f = median(floor);
    std::printf(
        "%-10s %-26s zelvora %7.1f ms  floor %7.1f ms  ratio %.2f  (medians of %zu/%zu, min %.1f/%.1f)\n",
        platform, what, z, f, z / f, zelvora.size(), floor.size(),
        *std::min_element(zelvora.begin(), zelvora.end()), *std::min_element(floor.begin(), floor.end()));
}

void runPlatform(const QString& platform, int rounds, const QProcessEnvironment& base, const QString& data) {
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    std::unique_ptr<MapWatch> watch;
    if (platform == QLatin1String("xcb")) {
        watch = std::make_unique<MapWatch>();
        if (!watch->ok()) {
            std::printf("%-10s no X display: skipped\n", "xcb");
            return;
        }
    }
    const QStringList zelvora{QStringLiteral("--zelvora"), data};
    const QStringList floor{QStringLiteral("--floor")};
    // One run of each first: caches warm, nothing counted.
    measure(zelvora, env, watch.get());
    measure(floor, env, watch.get());
    Series z, f;
    bool logged = false;
    for (int i = 0; i < rounds; ++i) {
        const Run a = measure(zelvora, env, watch.get());
        const Run b = measure(floor, env, watch.get());
        if (!a.frame && !logged) {
            std::fprintf(stderr, "zelvora showed no frame: %s\n", a.errors.constData());
            logged = true;
        }
        z.add(a);
        f.add(b);
    }
    const QByteArray name = platform.toUtf8();
    if (watch)
        report(name.constData(), "exec -> window mapped", z.mapped, f.mapped);
    report(name.constData(), "exec -> first frame", z.frame, f.frame);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--zelvora") == 0)
        return runZelvora(argv[2]);
    if (argc > 1 && std::strcmp(argv[1], "--floor") == 0)
        return runFloor(argc, argv);
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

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
    const QString data = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    std::printf("%d rounds, alternating\n", rounds);
    runPlatform(QStringLiteral("xcb"), rounds, env, data);
    runPlatform(QStringLiteral("offscreen"), rounds, env, data);
    return 0;
}
