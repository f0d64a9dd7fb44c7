/*
 * Drives the engine through its C interface from creation to exit: the first frame, failed starts,
 * services, the module's last step and the window. Engine builds the project, controller, engine
 * and view in that order, and the module's entry runs only once an event loop turns, so callbacks
 * and services are set before it. onFrame copies what it sees of the window and the QML root into
 * the Frame held by that Engine, and the tests read it after the loop. The test module takes its
 * behaviour from the first argument and reports back through a service named "probe".
 */
#include "zelvora/engine.h"
#include "zelvora/engine_qt.h"

#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Exit code of a loop that ran into its time limit. It differs from the 0 and 1 the tests expect,
// so a hang turns into a failed comparison.
constexpr int kStuck = 99;

// What the frame callback saw. The flags start at the opposite of what the tests expect, so a
// callback that never came, or a root that was not found, cannot pass for a good result.
struct Frame {
    int calls = 0;
    bool visibleAtCall = true;
    bool rootCompleted = false;
    bool windowAtCompletion = true;
    QSize sizeAtCompletion;
    QSize rootSize;
    ZvEngineRef engine = nullptr;
};

// Finds the root by object name among the direct children of the window's content item. The
// property names read here are those declared in the test module's QML and must change together
// with it; without a matching root the frame keeps its defaults.
void onFrame(void* data) {
    auto* frame = static_cast<Frame*>(data);
    ++frame->calls;
    QQuickWindow* window = zv::engine::window(frame->engine);
    frame->visibleAtCall = window->isVisible();
    for (QQuickItem* root : window->contentItem()->childItems()) {
        if (root->objectName() == QStringLiteral("testRoot")) {
            frame->rootCompleted = root->property("done").toBool();
            frame->windowAtCompletion = root->property("windowAtCompletion").toBool();
            // A QML size arrives as a QSizeF, hence the conversion before it is compared with
            // whole pixels.
            frame->sizeAtCompletion = root->property("sizeAtCompletion").toSizeF().toSize();
            frame->rootSize = root->size().toSize();
        }
    }
}

// One engine over a module, with its arguments; cleans up after itself.
struct Engine {
    explicit Engine(const std::string& module, std::vector<std::string> arguments = {}, int width = 640,
                    int height = 360) {
        project = ZvEngineProjectCreate("/tmp/assets", "/tmp/icudtl.dat", module.c_str());
        std::vector<const char*> pointers;
        for (const auto& a : arguments)
            pointers.push_back(a.c_str());
        ZvEngineProjectSetEntryArguments(project, static_cast<int>(pointers.size()), pointers.data());
        // Creating the controller already loads the module, and a path that cannot be loaded
        // leaves engine and view null. The entry has not run yet, which gives tests time to
        // register services.
        controller = ZvViewControllerCreate(width, height, project);
        engine = ZvViewControllerGetEngine(controller);
        view = ZvViewControllerGetView(controller);
        frame.engine = engine;
    }
    ~Engine() {
        // A test that destroys the controller itself sets it to null afterwards, so that it is not
        // destroyed a second time here.
        ZvViewControllerDestroy(controller);
        ZvEngineProjectDestroy(project);
    }

    // Runs the loop; `afterFrame` acts once the frame callback came.
    int run(int limitMs = int(zv::test::kWaitLimit.count())) {
        // Set before the loop starts, since the frame can come as soon as it turns.
        ZvEngineSetNextFrameCallback(engine, &onFrame, &frame);
        QTimer::singleShot(limitMs, &scope, [] { QCoreApplication::exit(kStuck); });
        return ZvEngineRun(engine);
    }

    // Context of the test's timers: they die with the test.
    QObject scope;
    ZvEngineProjectRef project = nullptr;
    ZvViewControllerRef controller = nullptr;
    ZvEngineRef engine = nullptr;
    ZvViewRef view = nullptr;
    // Its address is handed to the engine as callback data, so it has to stay in place while the
    // loop runs.
    Frame frame;
};

// Asks for the window right away, so it exists before the loop. The close is put off by 10 ms so
// that it comes from the loop and not from inside the show call that raised the signal.
void closeWhenShown(Engine& e) {
    QQuickWindow* window = zv::engine::window(e.engine);
    QObject::connect(window, &QWindow::visibleChanged, window, [window](bool visible) {
        if (visible)
            QTimer::singleShot(10, window, [window] { window->close(); });
    });
}

// Records first and shows second; the other way round visibleAtCall would be true.
void showOnFrame(void* data) {
    onFrame(data);
    auto* frame = static_cast<Frame*>(data);
    zv::engine::window(frame->engine)->show();
}

TEST(EngineStart, FirstFrameComesOnceForACompletedRootWhileHidden) {
    Engine e(ZV_TEST_MODULE, {"ok"}, 800, 450);
    ASSERT_NE(e.engine, nullptr);
    ASSERT_NE(e.view, nullptr);
    // Stop the loop a while after the first callback (time for a second one
    // to show); the window is never shown. A loaded machine may take seconds
    // to get there, so no fixed deadline decides the outcome.
    ZvEngineSetNextFrameCallback(e.engine, &onFrame, &e.frame);
    auto* poll = new QTimer(&e.scope);
    int quietTicks = 0;
    QObject::connect(poll, &QTimer::timeout, &e.scope, [&e, &quietTicks] {
        // Ticks count only after the first callback, thanks to the order of the two conditions: 15
        // ticks of 20 ms leave about 300 ms in which a second callback would show.
        if (e.frame.calls > 0 && ++quietTicks >= 15)
            QCoreApplication::exit(0);
    });
    poll->start(20);
    QTimer::singleShot(zv::test::kWaitLimit, &e.scope, [] { QCoreApplication::exit(kStuck); });
    EXPECT_EQ(ZvEngineRun(e.engine), 0);
    EXPECT_EQ(e.frame.calls, 1);
    EXPECT_FALSE(e.frame.visibleAtCall);
    EXPECT_TRUE(e.frame.rootCompleted);
    EXPECT_EQ(e.frame.rootSize, QSize(800, 450));
}

TEST(EngineStart, RootHandedOverLaterStillGivesTheFrame) {
    // In this mode the entry returns first and hands the root over from a timer 20 ms later.
    Engine e(ZV_TEST_MODULE, {"later"});
    ASSERT_NE(e.engine, nullptr);
    ZvEngineSetNextFrameCallback(e.engine, &showOnFrame, &e.frame);
    closeWhenShown(e);
    QTimer::singleShot(zv::test::kWaitLimit, &e.scope, [] { QCoreApplication::exit(kStuck); });
    EXPECT_EQ(ZvEngineRun(e.engine), 0);
    EXPECT_EQ(e.frame.calls, 1);
    EXPECT_TRUE(e.frame.rootCompleted);
}

TEST(EngineStart, ClosingTheShownViewEndsTheLoopWithZero) {
    Engine e(ZV_TEST_MODULE, {"ok"});
    ZvEngineSetNextFrameCallback(e.engine, &showOnFrame, &e.frame);
    closeWhenShown(e);
    QTimer::singleShot(zv::test::kWaitLimit, &e.scope, [] { QCoreApplication::exit(kStuck); });
    // No test code calls exit(0) here, so the 0 comes from closing the window; the time limit
    // would give kStuck.
    EXPECT_EQ(ZvEngineRun(e.engine), 0);
    EXPECT_EQ(e.frame.calls, 1);
}

TEST(EngineStart, ModuleFailuresEndWithOneAndNoFrame) {
    // In order: the entry returns 3, a failure is reported from a timer after a good return, the
    // QML sets a property that does not exist, and the root is no visual item. The loop gives 1
    // for each, so the entry's own 3 is not passed on.
    for (const char* mode : {"fail-entry", "fail-later", "bad-qml", "not-item"}) {
        SCOPED_TRACE(mode);
        Engine e(ZV_TEST_MODULE, {mode});
        ASSERT_NE(e.engine, nullptr);
        // The reason goes to the log; kept here, where it is expected.
        testing::internal::CaptureStderr();
        EXPECT_EQ(e.run(), 1);
        // Ends the capture within the same pass, as the next pass starts a new one and only one
        // may be active.
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("zv_engine: the application could not start: "), std::string::npos) << log;
        EXPECT_EQ(e.frame.calls, 0);
        // The host's show call after a failure does nothing either.
        ZvViewShow(e.view);
        EXPECT_FALSE(zv::engine::window(e.engine)->isVisible());
    }
}

TEST(EngineStart, UnloadableModulesGiveNoEngineAndNoView) {
    zv::test::TempDir dir;
    const std::string garbage = dir.write("app.so", "not a library").toStdString();
    // In order: a missing file, a file that is no library, a library without the entry, a relative
    // path and an empty one.
    for (const std::string& path :
         {std::string("/nonexistent/data/app.so"), garbage, std::string(ZV_TEST_NO_ENTRY_MODULE),
          std::string("data/app.so"), std::string()}) {
        SCOPED_TRACE(path);
        Engine e(path);
        // The controller exists even without an engine. Running the null engine gives 1 at once,
        // so a host needs no check of its own before the loop.
        ASSERT_NE(e.controller, nullptr);
        EXPECT_EQ(e.engine, nullptr);
        EXPECT_EQ(e.view, nullptr);
        EXPECT_EQ(ZvEngineRun(e.engine), 1);
    }
}

TEST(EngineServices, ServicesRegisteredBeforeTheLoopReachTheModuleEntry) {
    Engine e(ZV_TEST_MODULE, {"ok", "ağ ç", ""});
    ASSERT_NE(e.engine, nullptr);
    // Belongs to the engine once it is set as a service: the destroy function deletes it, so it
    // may be read only until the controller is destroyed.
    auto* seen = new std::vector<std::string>;
    // Static because the destroy function is a captureless lambda and can reach no local variable.
    // It is reset by hand as the test may be repeated in one process.
    static int destroyed = 0;
    destroyed = 0;
    ZvPluginRegistrarRef registrar = ZvEngineGetRegistrarForPlugin(e.engine, "probe");
    EXPECT_STREQ(ZvPluginRegistrarGetName(registrar), "probe");
    EXPECT_EQ(ZvPluginRegistrarGetEngine(registrar), e.engine);
    ZvPluginRegistrarSetService(registrar, seen, [](void* p) {
        ++destroyed;
        delete static_cast<std::vector<std::string>*>(p);
    });
    EXPECT_EQ(ZvEngineLookupService(e.engine, "probe"), seen);
    EXPECT_EQ(ZvEngineLookupService(e.engine, "other"), nullptr);

    ZvEngineSetNextFrameCallback(e.engine, &onFrame, &e.frame);
    // Nothing shows the window here, so there is no close to end the loop; the timer does it.
    QTimer::singleShot(200, &e.scope, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(ZvEngineRun(e.engine), 0);
    // The assets path comes first, then each argument in order. The empty one is kept and gives
    // "arg=".
    EXPECT_EQ(*seen, (std::vector<std::string>{"assets=/tmp/assets", "arg=ok", "arg=ağ ç", "arg="}));
    EXPECT_EQ(ZvEngineGetEntryArgumentCount(e.engine), 3);
    EXPECT_STREQ(ZvEngineGetEntryArgument(e.engine, 1), "ağ ç");
    // Valid indices run from 0 to 2; the one just past the end gives null.
    EXPECT_EQ(ZvEngineGetEntryArgument(e.engine, 3), nullptr);

    // Destroyed early so that the count can be checked while the test still runs.
    ZvViewControllerDestroy(e.controller);
    e.controller = nullptr;
    EXPECT_EQ(destroyed, 1);
}

void ignoreExit(void*, int) {}

// The module's last step (its pending writes) runs once: when the engine's
// own loop returns, or when a host with a loop of its own says its window goes.
TEST(EngineExit, TheModulesLastStepRunsOnceAtTheEndOfEitherLoop) {
    for (const bool enginesLoop : {true, false}) {
        SCOPED_TRACE(enginesLoop ? "the engine's loop" : "the host's loop");
        Engine e(ZV_TEST_MODULE, {"last-step"});
        ASSERT_NE(e.engine, nullptr);
        auto* seen = new std::vector<std::string>;
        ZvPluginRegistrarSetService(ZvEngineGetRegistrarForPlugin(e.engine, "probe"), seen,
                                    [](void* p) { delete static_cast<std::vector<std::string>*>(p); });
        // Counted anew at each call from the list the module writes to.
        const auto lastSteps = [seen] { return std::count(seen->begin(), seen->end(), "last"); };
        if (enginesLoop) {
            QTimer::singleShot(200, &e.scope, [] { QCoreApplication::exit(0); });
            EXPECT_EQ(ZvEngineRun(e.engine), 0);
        } else {
            // ZvEngineRun is not called on this path: the module starts from the turning of a
            // plain event loop.
            ZvEngineSetExitHandler(e.engine, &ignoreExit, nullptr);
            QEventLoop hostLoop;
            QTimer::singleShot(200, &hostLoop, &QEventLoop::quit);
            hostLoop.exec();
            // The two entries are "assets=/tmp/assets" and "arg=last-step". The host's loop has
            // returned by now, but that alone does not run the last step.
            ASSERT_EQ(seen->size(), 2u) << "the module has started";
            EXPECT_EQ(lastSteps(), 0);
            ZvEngineFinishBeforeExit(e.engine);
        }
        EXPECT_EQ(lastSteps(), 1);
        // A repeated call changes nothing, whether the first run came from the engine's loop or
        // from the host's call.
        ZvEngineFinishBeforeExit(e.engine);
        EXPECT_EQ(lastSteps(), 1);
    }
}

TEST(EngineServices, ReRegisteringReplacesAndDestroysTheOldService) {
    Engine e(ZV_TEST_MODULE, {"ok"});
    ASSERT_NE(e.engine, nullptr);
    static std::vector<int> destroyed;
    destroyed.clear();
    // Notes the value before deleting it, so the list shows which service went and in what order.
    auto destroy = [](void* p) {
        destroyed.push_back(*static_cast<int*>(p));
        delete static_cast<int*>(p);
    };
    ZvPluginRegistrarRef registrar = ZvEngineGetRegistrarForPlugin(e.engine, "x");
    // Asking again under the same name gives the same registrar, so a second service set on it
    // replaces the first.
    EXPECT_EQ(ZvEngineGetRegistrarForPlugin(e.engine, "x"), registrar);
    ZvPluginRegistrarSetService(registrar, new int(1), destroy);
    ZvPluginRegistrarSetService(registrar, new int(2), destroy);
    // The old service is destroyed as soon as it is replaced; the new one lives until the
    // controller goes.
    EXPECT_EQ(destroyed, std::vector<int>{1});
    EXPECT_EQ(*static_cast<int*>(ZvEngineLookupService(e.engine, "x")), 2);
    ZvViewControllerDestroy(e.controller);
    e.controller = nullptr;
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
}

// The window starts the graphics driver: without a thread to start it on
// (here the offscreen platform), the window is made when the module says its
// root is near, and still takes what the host set before. The root completes
// before it is placed, already at the window's size.
TEST(EngineView, TheWindowIsPreparedWhenTheModuleAsksWithWhatTheHostSetBefore) {
    Engine e(ZV_TEST_MODULE, {"prepare-window"}, 900, 500);
    ASSERT_NE(e.engine, nullptr);
    auto* seen = new std::vector<std::string>;
    ZvPluginRegistrarSetService(ZvEngineGetRegistrarForPlugin(e.engine, "probe"), seen,
                                [](void* p) { delete static_cast<std::vector<std::string>*>(p); });
    ZvViewSetTitle(e.view, "Zelvora");
    ZvViewSetPosition(e.view, 12, 34);
    ZvViewControllerForceRedraw(e.controller);
    // Counted after the host's calls: had one of them already made the window, the module's
    // request would add none and `after` would not match. The count is relative because other
    // windows may exist. Both are text, as the module reports them.
    const std::string before = std::to_string(QGuiApplication::allWindows().size());
    const std::string after = std::to_string(QGuiApplication::allWindows().size() + 1);
    // Shown at the frame, closed soon after: no window is asked for before the loop.
    ZvEngineSetNextFrameCallback(
        e.engine,
        [](void* data) {
            // The window is fetched only here, inside the callback; closeWhenShown would have
            // asked for it before the loop and spoiled the count.
            showOnFrame(data);
            QQuickWindow* window = zv::engine::window(static_cast<Frame*>(data)->engine);
            QTimer::singleShot(10, window, [window] { window->close(); });
        },
        &e.frame);
    QTimer::singleShot(zv::test::kWaitLimit, &e.scope, [] { QCoreApplication::exit(kStuck); });
    EXPECT_EQ(ZvEngineRun(e.engine), 0);
    // The last two entries are the module's window counts on either side of its request.
    EXPECT_EQ(*seen, (std::vector<std::string>{"assets=/tmp/assets", "arg=prepare-window", before, after}));
    EXPECT_EQ(e.frame.calls, 1);
    EXPECT_TRUE(e.frame.rootCompleted);
    // The root completed while in no window, yet its size was already 900 by 500, so its first
    // layout needs no correction.
    EXPECT_FALSE(e.frame.windowAtCompletion);
    EXPECT_EQ(e.frame.sizeAtCompletion, QSize(900, 500));
    QQuickWindow* window = zv::engine::window(e.engine);
    EXPECT_EQ(window->title(), QStringLiteral("Zelvora"));
    EXPECT_EQ(window->position(), QPoint(12, 34));
    EXPECT_EQ(e.frame.rootSize, QSize(900, 500));
}

TEST(EngineView, TitlePositionAndNativeWindowReachTheWindow) {
    Engine e(ZV_TEST_MODULE, {"ok"}, 1280, 720);
    ASSERT_NE(e.view, nullptr);
    ZvViewSetTitle(e.view, "Zelvora");
    ZvViewSetPosition(e.view, 10, 10);
    // Title and position were set before this first request for the window, and it must have both.
    QQuickWindow* window = zv::engine::window(e.engine);
    EXPECT_EQ(window->title(), QStringLiteral("Zelvora"));
    EXPECT_EQ(window->position(), QPoint(10, 10));
    EXPECT_EQ(window->size(), QSize(1280, 720));
    EXPECT_NE(ZvViewGetNativeWindow(e.view), nullptr);
    EXPECT_FALSE(window->isVisible());
    intptr_t result = 7;
    // A null window and an empty message are left unhandled, which the false result tells the
    // host.
    EXPECT_FALSE(ZvViewControllerHandleTopLevelWindowProc(e.controller, nullptr, 0, 0, 0, &result));
    EXPECT_GT(ZvGetDpiForMonitor(nullptr), 0u);
}

} // namespace
