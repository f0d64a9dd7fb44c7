// The GPA calculator with 12 terms of 8 courses: one keystroke in a credit
// field until the encrypted record is written and the averages show the new
// value, and the same keystroke with the frame it causes. The courses section
// with 60 courses: from creating the screen to its first rendered frame.
// Real screens over the real stores in a Qt Quick window (offscreen platform,
// software scene graph), signed in on the loopback fake backend with the
// portal features open to everyone; the times are the UI thread's.
//
//   build-bench/bin/bench_academics_screens
#include "academics/course_store.h"
#include "academics/gpa_store.h"
#include "account/account_service.h"
#include "account/session_controller.h"
#include "core/theme/theme.h"
#include "core/ui/scopes.h"
#include "platform/prefs/memory_preferences_store.h"
#include "platform/securestore/secure_store.h"
#include "portal/ois_client.h"
#include "portal/ois_controller.h"
#include "shell/frame/app_root.h"
#include "shell/frame/qml_modules.h"
#include "storage/secure_box.h"
#include "storage/zlv_core_binding.h"
#include "support/backend/signed_in_backend.h"
#include "support/memory_secure_store.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never goes backwards, so a change of the system time cannot distort an
// interval.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using zv::test::MemorySecureStore;

// Builds the compact JSON text that is stored as the GPA record. Course ids carry the term and the
// course index ("c0-3"), so they stay unique across terms; 12 terms of 8 courses give 96 entries.
QString gpaRecord(int termCount, int courseCount) {
    QJsonArray terms;
    const char* grades[] = {"AA", "BA", "BB", "CB", "CC", "DC", "DD", "FF"};
    for (int t = 0; t < termCount; ++t) {
        QJsonArray courses;
        // Credits cycle through 3, 4 and 5. The grade index shifts by one with each term and wraps
        // after eight: term 1, course 7 gives (1 + 7) % 8 = 0, so "AA".
        for (int c = 0; c < courseCount; ++c)
            courses.append(QJsonObject{{"id", QStringLiteral("c%1-%2").arg(t).arg(c)},
                                       {"name", QStringLiteral("Ders %1").arg(c + 1)},
                                       {"credit", 3 + c % 3},
                                       {"grade", grades[(t + c) % 8]}});
        terms.append(QJsonObject{{"id", QStringLiteral("t%1").arg(t)},
                                 {"name", QStringLiteral("%1. dönem").arg(t + 1)},
                                 {"courses", courses}});
    }
    return QString::fromUtf8(QJsonDocument(terms).toJson(QJsonDocument::Compact));
}

// A portal timetable of `count` courses, two slots a week each.
QJsonObject timetable(int count) {
    const char* days[] = {"PAZARTESİ", "SALI", "ÇARŞAMBA", "PERŞEMBE", "CUMA"};
    QJsonArray slots, courses;
    for (int i = 0; i < count; ++i) {
        const QString code = QStringLiteral("DRS%1").arg(101 + i);
        const QString name = QStringLiteral("Mühendislik Dersi %1").arg(i + 1);
        // The second slot lies two weekdays after the first, modulo five, so a course never has
        // both on one day. Course 4 gets index 4 (CUMA) and then (4 + 2) % 5 = 1 (SALI).
        for (int s = 0; s < 2; ++s)
            slots.append(QJsonObject{{"day", days[(i + 2 * s) % 5]},
                                     {"code", code},
                                     {"name", name},
                                     {"place", "D-101"},
                                     {"time", s == 0 ? "09:00 - 10:50" : "13:00 - 14:50"}});
        // Code and name match those in the two slots above. Credit is a string here, while
        // gpaRecord stores it as a number.
        courses.append(QJsonObject{{"code", code},
                                   {"name", name},
                                   {"section", "1"},
                                   {"teacher", QStringLiteral("Dr. Öğretim Üyesi %1").arg(i + 1)},
                                   {"credit", QString::number(3 + i % 3)}});
    }
    return QJsonObject{
        {"schedule",
         QJsonObject{{"info", QJsonObject{}}, {"advisor", ""}, {"slots", slots}, {"courses", courses}}}};
}

// The signed-in user's profile row, the portal flag on and no announcements.
void serveSession(zv::test::SignedInBackend& backend) {
    using zv::test::FakeReply;
    using zv::test::RecordedRequest;
    const QJsonObject profile{{"id", backend.userId},
                              {"username", "ali"},
                              {"first_name", "Ali"},
                              {"last_name", "Veli"},
                              {"department", "Bilgisayar Mühendisliği"},
                              {"is_admin", false},
                              {"badges", QJsonArray()}};
    // The handler captures the profile by value because it is called after this function has
    // returned.
    backend.fake.route(QStringLiteral("GET"), QStringLiteral("/rest/v1/profiles"),
                       [profile](const RecordedRequest&) { return FakeReply::json(QJsonArray{profile}); });
    // The Host constructor waits for oisForEveryone() to become true, and this row supplies the
    // enabled flag.
    backend.fake.route(
        QStringLiteral("GET"), QStringLiteral("/rest/v1/app_flags"), [](const RecordedRequest&) {
            return FakeReply::json(QJsonArray{QJsonObject{{"key", "ois_for_everyone"}, {"enabled", true}}});
        });
    backend.fake.route(QStringLiteral("GET"), QStringLiteral("/rest/v1/announcements"),
                       [](const RecordedRequest&) { return FakeReply::json(QJsonArray()); });
}

// One engine and window with the scopes the academic screens read.
class Host {
public:
    Host() : m_core(zv::ZlvCore::defaultLibraryPath()) {
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        zv::Theme* theme = zv::Theme::of(&m_engine);
        theme->setThemeId(QStringLiteral("indigo"));
        theme->finishTransition();

        // waitFor runs the event loop until the coroutine finishes, which lets a constructor use
        // the asynchronous storage calls one after the other.
        m_box = QCoro::waitFor(zv::openSecureBox(m_prefs, m_secureStore, m_core));
        // The record has to be in the box before loadGpaStore reads it, so that the store starts
        // with the 12 terms.
        QCoro::waitFor(m_box->write(zv::GpaStore::recordKey, gpaRecord(12, 8)));
        m_gpa = zv::loadGpaStore(m_box.get());

        m_ois = std::make_unique<zv::OisController>(m_oisClient, nullptr);
        // These 60 courses are what BM_CoursesFirstFrame later expects to find as cards.
        m_ois->restore(timetable(60));
        m_ois->notify();

        // The routes go in before the account service and the session controller exist, so a
        // request made at their start already finds its answer.
        serveSession(m_backend);
        m_account = std::make_unique<zv::AccountService>(*m_backend.client, QStringLiteral("zelvora.test"));
        m_session = std::make_unique<zv::SessionController>(*m_account);
        zv::SessionController* session = m_session.get();
        // All four conditions must hold before a screen is created. Otherwise a benchmark could
        // time a signed-out or still loading screen, so a timeout ends the program.
        if (!zv::test::waitUntil([session] {
                return session->isSignedIn() && session->profileLoaded() && session->oisForEveryone() &&
                       !session->loading();
            }))
            qFatal("the session did not sign in with the portal features open");
        // The scopes are set before the first create(), because the screens read them. The objects
        // remain owned by the unique_ptr members.
        zv::setScopeObject(&m_engine, zv::scope_names::session, m_session.get());
        zv::setScopeObject(&m_engine, zv::scope_names::gpa, m_gpa.get());
        zv::setScopeObject(&m_engine, zv::scope_names::ois, m_ois.get());
        // No backend: the refresh after the first frame ends at once.
        m_courses = std::make_unique<zv::CourseStore>(zv::CourseRepository(nullptr), nullptr);
        zv::setScopeObject(&m_engine, zv::scope_names::course, m_courses.get());

        // The window gets its final size before any screen exists, since create() copies that size
        // to the screen.
        m_window.resize(1280, 720);
        m_window.show();
        m_window.requestActivate();
    }

    QQuickWindow& window() { return m_window; }
    zv::MemoryPreferencesStore& prefs() { return m_prefs; }
    zv::GpaStore& gpa() { return *m_gpa; }

    // A screen of Zelvora.Academics by its type name.
    QQmlComponent& component(const QString& type) {
        // The slot is null on the first request for a type. Later requests reuse the component, so
        // only the first creation pays for compiling the QML.
        auto& slot = m_components[type];
        if (!slot) {
            slot = std::make_unique<QQmlComponent>(&m_engine);
            // For "CoursesScreen" the source is the import line followed by "CoursesScreen {}".
            slot->setData(QStringLiteral("import Zelvora.Academics\n%1 {}").arg(type).toUtf8(), QUrl());
        }
        // An error is only printed here. create() then returns null, and the calling benchmark
        // reports the failure.
        if (slot->isError())
            std::fprintf(stderr, "%s\n", qPrintable(slot->errorString()));
        return *slot;
    }

    QQuickItem* create(const QString& type) {
        auto* item = qobject_cast<QQuickItem*>(component(type).create(m_engine.rootContext()));
        if (item == nullptr)
            return nullptr;
        // This sets the visual parent only and does not transfer ownership: whoever called
        // create() deletes the item.
        item->setParentItem(m_window.contentItem());
        item->setSize(m_window.size());
        return item;
    }

private:
    // The order of these members matters, because they are destroyed in reverse: components,
    // window and engine go first, then the session, the portal and the stores that the scopes
    // point to. The box outlives the GPA store that was loaded from it, and the core outlives the
    // box.
    zv::ZlvCore m_core;
    zv::MemoryPreferencesStore m_prefs;
    MemorySecureStore m_secureStore;
    std::unique_ptr<zv::SecureBox> m_box;
    std::unique_ptr<zv::GpaStore> m_gpa;
    zv::OisClient m_oisClient;
    std::unique_ptr<zv::OisController> m_ois;
    std::unique_ptr<zv::CourseStore> m_courses;
    zv::test::SignedInBackend m_backend;
    std::unique_ptr<zv::AccountService> m_account;
    std::unique_ptr<zv::SessionController> m_session;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    // QHash copies its values when it detaches, which unique_ptr would not allow.
    QHash<QString, std::shared_ptr<QQmlComponent>> m_components;
};

// Benchmark functions receive nothing but their State, so they reach the shared Host through this
// pointer. main sets it before the run and clears it afterwards.
Host* host = nullptr;

// Keeps the event loop running for at least ms milliseconds, so timers and animations advance,
// which a plain sleep would prevent.
void settle(int ms) {
    const auto start = Clock::now();
    while (secondsSince(start) * 1000 < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The visual tree below root, depth first.
void collect(QQuickItem* root, QList<QQuickItem*>& out) {
    for (QQuickItem* child : root->childItems()) {
        out.append(child);
        collect(child, out);
    }
}

// Returns the first visible match in depth-first order. Hidden ancestors count too, since
// isVisible() reports the effective visibility. When several courses share a name, the topmost in
// the tree wins.
QQuickItem* findItem(QQuickItem* root, const char* name) {
    QList<QQuickItem*> items;
    collect(root, items);
    for (QQuickItem* item : items)
        if (item->objectName() == QLatin1String(name) && item->isVisible())
            return item;
    return nullptr;
}

// sendEvent delivers synchronously, so the handlers of both events have run when this returns. The
// window passes the keys on to the item with focus.
void press(Qt::Key key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&host->window(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&host->window(), &up);
}

// The GPA screen with the credit field of the first course focused, holding
// "3,": keystrokes alternate "5" ("3,5") and Backspace ("3,"), each a new value.
struct GpaTyping {
    QQuickItem* screen = nullptr;
    QQuickItem* field = nullptr;
    bool five = true;

    bool open() {
        screen = host->create(QStringLiteral("GpaCalculatorScreen"));
        if (screen == nullptr)
            return false;
        settle(1200); // entrance animations done
        field = findItem(screen, "gpaCourseCredit");
        if (field == nullptr)
            return false;
        field->forceActiveFocus();
        // With the old credit selected, the "3" replaces it instead of being added to it.
        QMetaObject::invokeMethod(field, "selectAll");
        press(Qt::Key_3, QStringLiteral("3"));
        press(Qt::Key_Comma, QStringLiteral(","));
        settle(50);
        // Rejects a field that lost the focus or changed the typed text, since the alternating
        // keystrokes rely on starting from "3,".
        if (host->window().activeFocusItem() == nullptr || field->property("text").toString() != "3,")
            return false;
        // The totals follow the field (half a credit moves the average below its two decimals).
        const QString before = host->gpa().overallCreditsText();
        // Two trial keystrokes: "3,5" must change the total credits and "3," must bring the old
        // text back. After the pair, five is true again, so the measured loop starts from the same
        // state.
        keystroke();
        const QString after = host->gpa().overallCreditsText();
        keystroke();
        return after != before && host->gpa().overallCreditsText() == before;
    }
    void close() {
        delete screen;
        // Lets work left over from removing the screen run here rather than inside the next
        // benchmark.
        settle(50);
    }
    // One keystroke; returns once the record is written and the averages read anew.
    void keystroke() {
        // The counter is read before the key is sent. If the write happened inside press() and the
        // counter were read later, the loop below would wait for a second write that never comes.
        const int writes = host->prefs().writeCount;
        if (five)
            press(Qt::Key_5, QStringLiteral("5"));
        else
            press(Qt::Key_Backspace, {});
        // Flipping between the two keys gives each iteration a new value to save and keeps the
        // text from growing.
        five = !five;
        while (host->prefs().writeCount == writes)
            QCoreApplication::processEvents();
    }
};

void BM_GpaKeystrokeToSavedRecord(benchmark::State& state) {
    GpaTyping typing;
    if (!typing.open()) {
        state.SkipWithError("the credit field did not take the keystrokes or the averages did not follow");
        return;
    }
    for (auto _ : state) {
        // Opening the screen and the trial keystrokes lie outside the timed span, which covers the
        // key, the write and the reading of the credits.
        const auto start = Clock::now();
        typing.keystroke();
        benchmark::DoNotOptimize(host->gpa().overallCreditsText());
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["record_bytes"] = double(host->gpa().recordText().size());
    typing.close();
}

void BM_GpaKeystrokeWithFrame(benchmark::State& state) {
    GpaTyping typing;
    if (!typing.open()) {
        state.SkipWithError("the credit field did not take the keystrokes or the averages did not follow");
        return;
    }
    host->window().grabWindow(); // a settled frame first
    for (auto _ : state) {
        const auto start = Clock::now();
        typing.keystroke();
        // grabWindow renders the scene and returns it as an image before going on, so the time
        // includes the frame and its readback.
        QImage frame = host->window().grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
        state.SetIterationTime(secondsSince(start));
    }
    typing.close();
}

// A frame of the settled screen without a keystroke: what the frame costs anyway.
void BM_GpaFrameAlone(benchmark::State& state) {
    // Opened in the same way as for BM_GpaKeystrokeWithFrame, so the difference between the two
    // results approximates the share of the keystroke.
    GpaTyping typing;
    if (!typing.open()) {
        state.SkipWithError("the GPA screen did not open");
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        QImage frame = host->window().grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
        state.SetIterationTime(secondsSince(start));
    }
    typing.close();
}

void BM_CoursesFirstFrame(benchmark::State& state) {
    // The section shown before: the style, the shared pieces and the fonts
    // are loaded, as in the running application.
    delete host->create(QStringLiteral("GpaCalculatorScreen"));
    settle(50);
    bool first = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        QQuickItem* screen = host->create(QStringLiteral("CoursesScreen"));
        if (screen == nullptr) {
            state.SkipWithError("the courses screen did not load");
            return;
        }
        QImage frame = host->window().grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
        // Taken before the bookkeeping, so that counting the cards and deleting the screen stay
        // out of the result.
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        if (first) {
            state.counters["first_ms"] = seconds * 1000; // its own types loaded too
            first = false;
        }
        // The reported time is set by hand, but the library measures CPU time as well; the pause
        // keeps the checks and the teardown out of that.
        state.PauseTiming();
        int cards = 0;
        QList<QQuickItem*> items;
        collect(screen, items);
        for (const QQuickItem* item : items)
            cards += item->objectName().startsWith(QLatin1String("courseCard_")) ? 1 : 0;
        state.counters["cards"] = cards;
        // Deleted ahead of the check so that the error path frees the screen too. The pointers in
        // items dangle from here on.
        delete screen;
        // A session or portal scope that reads as null shows the signed-out card instead.
        if (cards == 0) {
            state.SkipWithError("the courses screen showed no course cards");
            return;
        }
        settle(20);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_GpaKeystrokeToSavedRecord)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_GpaKeystrokeWithFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GpaFrameAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The iteration count is fixed because each round also has untimed work: 30 rounds spend 30 * 20 =
// 600 ms in settle alone.
BENCHMARK(BM_CoursesFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv) {
    // The platform plugin is chosen when QGuiApplication is constructed, so this must come first.
    // A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    zv::Theme::useMaterialStyle();
    QGuiApplication app(argc, argv);
    zv::installTurkishLocale();
    // Needs the application object for its window and engine. Being declared after app, it is also
    // destroyed before it.
    Host h;
    host = &h;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    host = nullptr;
    return 0;
}
