/*
 * Runs the application's real objects over a fake backend and a temporary preferences file, and
 * checks what AppRoot makes of them. A change goes in through the settings, the session or the
 * system appearance, passes through the root, and is read back from the theme, motion and scopes
 * tied to the QML engine. Most root tests share one fixture that prepares the objects, constructs
 * the root and builds it in that order; tests that swap a service do these steps by hand, because
 * the swap has to come before the root is constructed. The last cases check how desktop values are
 * parsed and when a session bus counts as reachable.
 */
#include "startup_fixture.h"

#include "academics/course_store.h"
#include "academics/gpa_store.h"
#include "account/session_controller.h"
#include "ai/study_store.h"
#include "core/settings/settings_controller.h"
#include "core/theme/motion.h"
#include "core/theme/theme.h"
#include "core/ui/scopes.h"
#include "core/update/update_controller.h"
#include "core/update/update_downloader.h"
#include "messaging/messaging_controller.h"
#include "platform/backend/backend_client.h"
#include "portal/ois_controller.h"
#include "shell/frame/system_appearance.h"
#include "storage/secure_box.h"
#include "support/run_task.h"

#include <QDBusVariant>
#include <QEventLoop>
#include <QFile>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::runTask;

// A started application without screens: the real objects over the fakes.
struct RootFixture {
    // Members are destroyed from the bottom up: the root goes first, then the engine and
    // appearance it was given, then the objects, and last the backend and folder they work on.
    // Keep this order when adding members.
    test::StartupFixture startup;
    std::unique_ptr<AppObjects> objects;
    SystemAppearance appearance;
    QQmlEngine engine;
    std::unique_ptr<AppRoot> root;

    RootFixture() {
        // The task is run to its end here, since the root needs the finished services and build()
        // needs the root.
        objects = runTask(prepareApplication(startup.platform()));
        root = std::make_unique<AppRoot>(objects->services(), &appearance);
        root->build(&engine);
    }
    Theme* theme() { return Theme::of(&engine); }
    Motion* motion() { return Motion::of(&engine); }
    // Counts what the backend has received up to now and does not wait, so a caller has to give a
    // late request time to arrive first.
    int releaseChecks() const {
        return int(startup.backend
                       .requestsTo(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/latest_release_for"))
                       .size());
    }
};

// The three slots are the palette for a light system, the palette for a dark one, and whether the
// system mode is followed at all. With false the first palette is shown in both modes, so the
// indigo_dark in the midnight and ocean rows is not reached.
TEST(ApplicationTheme, Slots) {
    EXPECT_EQ(applicationTheme("system"), (ApplicationTheme{"indigo", "indigo_dark", true}));
    EXPECT_EQ(applicationTheme("midnight"), (ApplicationTheme{"midnight", "indigo_dark", false}));
    EXPECT_EQ(applicationTheme("ocean"), (ApplicationTheme{"ocean", "indigo_dark", false}));
}

TEST(AppRoot, EffectiveThemeBySettingAndSystemMode) {
    struct Case {
        const char* theme;
        bool systemDark;
        const char* palette;
        bool dark;
    };
    // The dark flag belongs to the palette shown, not to the system: midnight is dark under a
    // light system, and ocean stays light under a dark one.
    const Case cases[] = {
        {"system", false, "indigo", false},    {"system", true, "indigo_dark", true},
        {"midnight", false, "midnight", true}, {"midnight", true, "midnight", true},
        {"ocean", false, "ocean", false},      {"ocean", true, "ocean", false},
    };
    // One root serves all rows, so each row is also a live change from the state the previous row
    // left.
    RootFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + (c.systemDark ? " os dark" : " os light"));
        f.appearance.setDark(c.systemDark);
        f.objects->settings->setTheme(QString::fromLatin1(c.theme));
        // Ends the animation that the switch may have started, so no row is read or begun halfway
        // through a transition.
        f.theme()->finishTransition();
        EXPECT_EQ(f.theme()->paletteId(), QString::fromLatin1(c.palette));
        // The pure functions are held to the same row as the live theme, so the two cannot drift
        // apart unnoticed.
        EXPECT_EQ(shownPalette(applicationTheme(c.theme), c.systemDark), QString::fromLatin1(c.palette));
        EXPECT_EQ(f.theme()->dark(), c.dark);
    }
}

TEST(AppRoot, SystemModeIsFollowedLiveAndThemeChangesAnimateEvenWithoutMotion) {
    RootFixture f;
    EXPECT_FALSE(f.theme()->transitioning()); // the first screen starts settled
    EXPECT_EQ(f.theme()->paletteId(), QStringLiteral("indigo"));
    // Switched off before the mode changes, so the transition starts with animations already
    // disabled. It still lasts 450 ms, whereas Motion::duration() gives 0 under this setting.
    f.objects->settings->setAnimations(false);
    f.appearance.setDark(true);
    EXPECT_EQ(f.theme()->paletteId(), QStringLiteral("indigo_dark"));
    EXPECT_TRUE(f.theme()->transitioning());
    EXPECT_EQ(f.theme()->transitionDuration(), 450);
}

TEST(AppRoot, MotionOffWhenSystemAsksOrSettingIsOff) {
    struct Case {
        bool reduced;
        bool setting;
        int duration;
    };
    // Motion needs both sides to agree. Only the first row, where the system does not ask for less
    // and the setting is on, keeps the 300 ms; in the other three a single objection is enough for
    // 0.
    const Case cases[] = {{false, true, 300}, {true, true, 0}, {false, false, 0}, {true, false, 0}};
    RootFixture f;
    for (const Case& c : cases) {
        f.appearance.setReducedMotion(c.reduced);
        f.objects->settings->setAnimations(c.setting);
        EXPECT_EQ(animationsDisabled(c.reduced, c.setting), c.duration == 0);
        EXPECT_EQ(f.motion()->duration(300), c.duration) << c.reduced << c.setting;
    }
}

TEST(AppRoot, TextScaleIsTheSettingsFactor) {
    RootFixture f;
    EXPECT_DOUBLE_EQ(f.theme()->textScale(), 1.0);
    f.objects->settings->setTextSize(TextSize::Large);
    EXPECT_DOUBLE_EQ(f.theme()->textScale(), 1.15);
    // The factor replaces the one before instead of multiplying it: Small after Large gives 0.9,
    // not 1.15 × 0.9 = 1.035.
    f.objects->settings->setTextSize(TextSize::Small);
    EXPECT_DOUBLE_EQ(f.theme()->textScale(), 0.9);
}

TEST(AppRoot, PublishesEveryScope) {
    RootFixture f;
    // Names listed here must lead to exactly these objects. A root scope name that is not in the
    // table only has to be published as something non-null.
    QHash<QString, QObject*> expected;
    expected.insert(scope_names::settings, f.objects->settings.get());
    expected.insert(scope_names::session, f.objects->session.get());
    expected.insert(scope_names::chat, f.root->chat());
    expected.insert(scope_names::update, f.root->updateController());
    expected.insert(scope_names::gpa, f.objects->gpaStore.get());
    expected.insert(scope_names::ois, f.objects->ois.get());
    expected.insert(scope_names::course, f.objects->courseStore.get());
    expected.insert(scope_names::study, f.objects->studyStore.get());
    for (const QString& name : rootScopeNames()) {
        QObject* published = scopeObject(&f.engine, name);
        EXPECT_NE(published, nullptr) << name.toStdString();
        if (expected.contains(name))
            EXPECT_EQ(published, expected.value(name)) << name.toStdString();
    }
    // The app scope is a holder object rather than one of the services, so it is checked apart,
    // through the box it exposes.
    auto* app = qobject_cast<AppScopeHolder*>(scopeObject(&f.engine, scope_names::app));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->box(), static_cast<QObject*>(f.objects->box.get()));
    EXPECT_EQ(AppRoot::of(&f.engine), f.root.get());
}

TEST(AppRoot, EverySignedOutNotificationClearsCourseCloudData) {
    RootFixture f;
    // The store's own changed signal serves as the sign that its data was cleared.
    QSignalSpy cleared(f.objects->courseStore.get(), &CourseStore::changed);
    // Emitted by hand while the session stays signed out. Both emissions must count, so the root
    // may not skip a notification because the state is the same as last time.
    Q_EMIT f.objects->session->changed();
    Q_EMIT f.objects->session->changed();
    EXPECT_EQ(cleared.count(), 2);

    // Signed in: notifications leave the course data alone.
    f.startup.backend.addUser(QStringLiteral("ayse@zelvora.app"), QStringLiteral("gizli123"));
    runTask(f.objects->backend->signInWithPassword(QStringLiteral("ayse@zelvora.app"),
                                                   QStringLiteral("gizli123")));
    // Lets the notifications of the real sign-in run out before the counter is reset; otherwise a
    // late one could be counted below.
    test::settle(std::chrono::milliseconds(50));
    cleared.clear();
    Q_EMIT f.objects->session->changed();
    EXPECT_EQ(cleared.count(), 0);

    // After dispose the root no longer listens.
    runTask(f.objects->backend->signOut());
    // The user is signed out again before this call. In that state a connected root would clear on
    // the next notification, so a count of zero proves the disconnect and not merely a signed-in
    // user.
    f.root->dispose();
    cleared.clear();
    Q_EMIT f.objects->session->changed();
    EXPECT_EQ(cleared.count(), 0);
}

TEST(AppRoot, OneUpdateCheckPerRun) {
    RootFixture f;
    // The check was started by the build() in the fixture. Waiting for it first means a second
    // request would show up as a count of two.
    EXPECT_TRUE(f.startup.backend.waitForRequests(QStringLiteral("POST"),
                                                  QStringLiteral("/rest/v1/rpc/latest_release_for"), 1));
    UpdateController* first = f.root->updateController();
    // A second build() and two settings changes are the events that might create another
    // controller or ask again.
    f.root->build(&f.engine);
    f.objects->settings->setTheme(QStringLiteral("forest"));
    f.objects->settings->setTextSize(TextSize::Large);
    EXPECT_EQ(f.root->updateController(), first);
    // A repeated check would reach the backend a little later, so it gets time to arrive before
    // the count.
    test::settle(std::chrono::milliseconds(100));
    EXPECT_EQ(f.releaseChecks(), 1);
}

TEST(AppRoot, CoreStatusIsProbedOnce) {
    test::StartupFixture startup;
    std::unique_ptr<AppObjects> objects = runTask(prepareApplication(startup.platform()));
    AppServices services = objects->services();
    int probes = 0;
    // Replaced before the root receives the services. The counter is captured by reference and
    // declared ahead of the root, so it outlives the probe's user.
    services.probe = [&probes] {
        ++probes;
        return CoreStatus{true, QStringLiteral("zlv 1.0")};
    };
    SystemAppearance appearance;
    AppRoot root(services, &appearance);
    QQmlEngine engine;
    root.build(&engine);
    objects->settings->setTheme(QStringLiteral("ocean"));
    // The status is read in two forms after a build and a theme change, yet the probe ran once, so
    // the root has to keep the first answer.
    EXPECT_EQ(root.coreStatusMap().value(QStringLiteral("text")).toString(), QStringLiteral("zlv 1.0"));
    EXPECT_TRUE(root.coreStatus().ok);
    EXPECT_EQ(probes, 1);
}

TEST(AppRoot, MissingStoresAreMadeWithoutPersistence) {
    test::StartupFixture startup;
    std::unique_ptr<AppObjects> objects = runTask(prepareApplication(startup.platform()));
    AppServices services = objects->services();
    // Null tells the root to make its own object. The start-up's stores still exist in objects,
    // which is why the test below compares pointers to see that they were not picked up again.
    services.ois = nullptr;
    services.courseStore = nullptr;
    services.studyStore = nullptr;
    SystemAppearance appearance;
    AppRoot root(services, &appearance);
    QQmlEngine engine;
    root.build(&engine);
    ASSERT_NE(root.ois(), nullptr);
    ASSERT_NE(root.courseStore(), nullptr);
    ASSERT_NE(root.studyStore(), nullptr);
    EXPECT_NE(root.ois(), objects->ois.get());
    EXPECT_EQ(scopeObject(&engine, scope_names::course), root.courseStore());
    // Nothing the stand-ins do reaches the preferences file.
    const QStringList before = objects->preferences->keys();
    // The key list was taken just before this call, and the wait after it gives a delayed write
    // the chance to appear.
    root.ois()->save();
    test::settle(std::chrono::milliseconds(50));
    EXPECT_EQ(objects->preferences->keys(), before);
}

TEST(AppRoot, PortalControllerAsksTheAiForTheSignedInUser) {
    test::StartupFixture startup;
    std::unique_ptr<AppObjects> objects = runTask(prepareApplication(startup.platform()));
    AppServices services = objects->services();
    std::optional<QString> user;
    // Reads the variable at call time. The same controller first answers nothing and then u-1, so
    // the user may not be stored when the root is constructed.
    services.currentUserId = [&user] { return user; };
    SystemAppearance appearance;
    AppRoot root(services, &appearance);
    // No build() is needed for this: the controller is already connected to the user lookup once
    // the root is constructed.
    EXPECT_EQ(root.ois()->signedInUser(), std::nullopt);
    user = QStringLiteral("u-1");
    EXPECT_EQ(root.ois()->signedInUser(), QStringLiteral("u-1"));
}

TEST(AppRoot, UpdaterExitFlushesPreferencesFirst) {
    RootFixture f;
    UpdateDownloader* downloader = f.root->updateController()->downloader();
    ASSERT_TRUE(downloader->exit);
    f.objects->settings->setTheme(QStringLiteral("sakura")); // write started, not awaited
    // The hook ends the application's loop; exec() also clears the quit
    // request for the tests that follow.
    QTimer::singleShot(0, [downloader] { downloader->exit(0); });
    // Turns a hook that fails to end the loop into a failed expectation: after five seconds the
    // loop returns 99 instead of 0, and the run goes on.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // The write was only started above, so finding the theme here means the hook let it finish
    // before ending the loop. contains() leaves the exact form of the record open.
    QSettings file(f.startup.preferencesPath(), QSettings::IniFormat);
    EXPECT_TRUE(file.value(QStringLiteral("settings.theme")).toString().contains(QStringLiteral("sakura")))
        << file.value(QStringLiteral("settings.theme")).toString().toStdString();
}

TEST(SystemAppearance, PortalValues) {
    // The same two layers a portal's Read reply has; the parser must unwrap down to the uint.
    const QVariant wrapped =
        QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(1u)))));
    struct Case {
        QVariant value;
        std::optional<bool> dark;
    };
    // False and no value are different answers: 0 and 2 are known and mean light, while 7, an
    // empty variant and a string are unusable and leave the decision to the caller.
    const Case cases[] = {{QVariant(1u), true},
                          {QVariant(2u), false},
                          {QVariant(0u), false},
                          {wrapped, true},
                          {QVariant(7u), std::nullopt},
                          {QVariant(), std::nullopt},
                          {QVariant(QStringLiteral("dark")), std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(colorSchemeIsDark(c.value), c.dark) << c.value.toString().toStdString();
    EXPECT_EQ(animationsEnabledValue(QVariant::fromValue(QDBusVariant(QVariant(false)))), false);
    EXPECT_EQ(animationsEnabledValue(QVariant(true)), true);
    // The type counts as well: a uint 1 is not taken as true.
    EXPECT_EQ(animationsEnabledValue(QVariant(1u)), std::nullopt);

    // No desktop answers: light with motion on.
    const auto platform = SystemAppearance::createForPlatform();
    EXPECT_FALSE(platform->dark());
    EXPECT_FALSE(platform->reducedMotion());
}

// Without a bus address or a user bus socket nobody asks the bus library,
// which would try to launch a bus by forking the whole process.
TEST(SystemAppearance, SessionBusOnlyWhereOneCanBeReached) {
    // qgetenv() returns an empty array for an unset variable as well as for an empty one. The
    // restore at the end therefore treats empty as unset.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    test::TempDir dir;
    struct Case {
        const char* address;
        bool busSocket;
        bool reachable;
    };
    // Either sign is enough: a non-empty address, or an entry named bus in the runtime folder.
    // Only the first row has neither.
    for (const Case& c :
         {Case{"", false, false}, Case{"", true, true}, Case{"unix:path=/run/user/1000/bus", false, true}}) {
        // The second row leaves its file behind; without this the third would not show that the
        // address alone suffices.
        QFile::remove(dir.path() + QStringLiteral("/bus"));
        if (c.busSocket)
            dir.write(QStringLiteral("bus"), QByteArray());
        // The bus entry is an ordinary empty file, so a true result rests on its presence and not
        // on a connection.
        qputenv("DBUS_SESSION_BUS_ADDRESS", c.address);
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
        EXPECT_EQ(sessionBusReachable(), c.reachable) << c.address << c.busSocket;
    }
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(sessionBusReachable());
    // The environment belongs to the whole process, so later tests need the old values back.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtime);
    if (address.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (runtime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace zv
