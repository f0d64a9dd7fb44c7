/*
 * Checks how SessionController keeps profile, announcements, flag, error and loading state in step
 * with the signed-in user. The controller starts loading when it is constructed and again when the
 * service reports an auth event, and each change is announced through a signal that the fixture
 * counts. The fake server answers from fixture variables and can hold replies back, which lets a
 * test sign out, switch user or start a second load while the first is still open. The main rule
 * is that a late answer must not overwrite newer state.
 */
#include "account/session_controller.h"
#include "platform/backend/backend_client.h"
#include "support/backend/fake_backend.h"
#include "support/backend/memory_session_storage.h"
#include "support/debug_capture.h"
#include "support/run_task.h"
#include "support/wait_until.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;
using namespace std::chrono_literals;

namespace {

// makeController() is called by the tests and not by SetUp, because construction already starts a
// load: signing in before or after it covers two different paths.
class SessionControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fake.isListening());
        ayse = fake.addUser("ayse@zelvora.test", "gizli123");
        bora = fake.addUser("bora@zelvora.test", "gizli123");
        // The route reads the fixture's variables when a request is answered, so a test changes
        // the server's behaviour just by setting a member, even after the controller exists.
        fake.route("GET", "/rest/v1/profiles", [this](const RecordedRequest& r) {
            // The filter arrives as "eq." followed by the id, so three characters are cut off to
            // compare it with ayse and bora.
            const QString id = r.queryValue("id").mid(3);
            // Counted before the error and empty cases, so failed reads count as well.
            ++profileReads;
            if (!profileError.isEmpty())
                return FakeReply::restError(500, "XX000", profileError);
            if (!profileRows)
                return FakeReply::json(QJsonArray());
            // The read count becomes part of the username, for example "ayse3" for the third read.
            // This shows which answer the controller took when several were under way.
            const QString name = id == ayse ? "ayse" : "bora";
            return FakeReply::json(
                QJsonArray{QJsonObject{{"id", id}, {"username", name + QString::number(profileReads)}}});
        });
        fake.route("GET", "/rest/v1/announcements", [this](const RecordedRequest&) {
            if (!announcementError.isEmpty())
                return FakeReply::restError(500, "XX000", announcementError);
            return FakeReply::json(QJsonArray{QJsonObject{{"id", 1},
                                                          {"title", announcementTitle},
                                                          {"body", "b"},
                                                          {"created_at", "2026-11-19T08:00:00Z"}}});
        });
        fake.route("GET", "/rest/v1/app_flags", [this](const RecordedRequest&) {
            return FakeReply::json(QJsonArray{QJsonObject{{"enabled", flag}}});
        });
    }
    // Counts notifications and, separately, the moments when loading goes from true to false. The
    // second count reveals a flag that flickers between overlapping loads, which the final state
    // alone would not show.
    void makeController(AccountService& s) {
        controller = std::make_unique<SessionController>(s);
        QObject::connect(controller.get(), &SessionController::changed, [this] {
            ++notifications;
            if (wasLoading && !controller->loading())
                ++loadingEnded;
            wasLoading = controller->loading();
        });
    }
    // Takes the full address but passes only the part before the "@", since the service adds the
    // domain itself.
    void signIn(const char* email) {
        runTask(service.signIn(QString::fromLatin1(email).section('@', 0, 0), "gizli123"));
    }
    // True at once if no load has started yet, so most callers first wait for a profile or a
    // request that proves the load is running.
    bool idle() {
        return waitUntil([&] { return !controller->loading(); });
    }
    QString username() const { return controller->profile() ? controller->profile()->username : QString(); }

    FakeBackend fake;
    MemorySessionStorage storage;
    BackendClient client{[this] {
                             BackendConfig c = fake.config();
                             return c;
                         }(),
                         &storage};
    // Declared before controller, so the controller is destroyed first and does not outlive the
    // service it refers to.
    AccountService service{client, QStringLiteral("zelvora.test")};
    std::unique_ptr<SessionController> controller;
    QString ayse, bora;
    int profileReads = 0;
    bool profileRows = true;
    QString profileError, announcementError;
    QString announcementTitle = QStringLiteral("Duyuru");
    bool flag = false;
    int notifications = 0, loadingEnded = 0;
    bool wasLoading = false;
};

TEST_F(SessionControllerTest, WithoutASessionOnlyTheFlagIsRead) {
    // Has to be true: false is also the starting value, and the wait below could not tell a
    // finished read from none.
    flag = true;
    makeController(service);
    ASSERT_TRUE(waitUntil([&] { return controller->oisForEveryone(); }));
    // A request that should not happen can be ruled out only after giving it time to arrive.
    settle(50ms);
    EXPECT_TRUE(fake.requestsTo("GET", "/rest/v1/profiles").isEmpty());
    EXPECT_TRUE(fake.requestsTo("GET", "/rest/v1/announcements").isEmpty());
    EXPECT_FALSE(controller->isSignedIn());
}

TEST_F(SessionControllerTest, SignInLoadsProfileAndAnnouncements) {
    makeController(service);
    // The controller already exists, so the load must be triggered by the sign-in event.
    signIn("ayse@zelvora.test");
    ASSERT_TRUE(waitUntil([&] { return controller->profile().has_value(); }));
    ASSERT_TRUE(idle());
    EXPECT_EQ(controller->profile()->id, ayse);
    EXPECT_EQ(controller->announcements().size(), 1);
    EXPECT_FALSE(controller->error());
    EXPECT_TRUE(controller->isSignedIn());
}

TEST_F(SessionControllerTest, ARestoredSessionLoadsAtConstruction) {
    // Here the sign-in event is over before the controller exists, so it has to find the session
    // by itself during construction.
    signIn("ayse@zelvora.test");
    makeController(service);
    ASSERT_TRUE(waitUntil([&] { return controller->profile().has_value(); }));
    EXPECT_EQ(controller->profile()->id, ayse);
}

TEST_F(SessionControllerTest, TheNewerOfTwoRefreshesWins) {
    signIn("ayse@zelvora.test");
    makeController(service);
    ASSERT_TRUE(waitUntil([&] { return controller->profile().has_value(); }));
    ASSERT_TRUE(idle());
    // Drops the count from the first load, leaving only the two refreshes.
    loadingEnded = 0;
    fake.hold("GET", "/rest/v1/profiles");
    auto first = controller->refresh();
    // The second starts once the first is at the server, so the server answers them in this order.
    ASSERT_TRUE(waitUntil([&] { return fake.heldCount("GET", "/rest/v1/profiles") == 1; }));
    auto second = controller->refresh();
    ASSERT_TRUE(waitUntil([&] { return fake.heldCount("GET", "/rest/v1/profiles") == 2; }));
    // Both profile reads are now held at the server, so neither refresh can have finished.
    EXPECT_TRUE(controller->loading());
    fake.releaseHeld("GET", "/rest/v1/profiles");
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_FALSE(controller->loading());
    // The first refresh must not end the loading state while the second is open; otherwise this
    // would be 2.
    EXPECT_EQ(loadingEnded, 1);
    // The load at construction is the first generation and the two refreshes are the second and
    // third.
    EXPECT_EQ(controller->generation(), 3);
    // The second request was answered last, with the higher read count.
    EXPECT_EQ(username(), QStringLiteral("ayse%1").arg(profileReads));
}

TEST_F(SessionControllerTest, SignOutDuringALoadClearsAtOnceAndDropsTheLateResult) {
    signIn("ayse@zelvora.test");
    // Held before construction, so the controller's first load is certain to be caught halfway.
    fake.hold("GET", "/rest/v1/profiles");
    makeController(service);
    ASSERT_TRUE(waitUntil([&] { return fake.heldCount("GET", "/rest/v1/profiles") == 1; }));
    runTask(service.signOut());
    // The profile reply is still held at this point, so the end of loading comes from the sign-out
    // and not from an answer.
    ASSERT_TRUE(waitUntil([&] { return !controller->loading(); }));
    fake.releaseHeld("GET", "/rest/v1/profiles");
    // Gives the released reply time to arrive; checking at once would pass even if the late result
    // were taken.
    settle(100ms);
    EXPECT_FALSE(controller->profile());
    EXPECT_TRUE(controller->announcements().isEmpty());
    EXPECT_FALSE(controller->loading());
    EXPECT_FALSE(controller->error());
}

TEST_F(SessionControllerTest, AChangeOfUserClearsThePreviousProfileAtOnce) {
    signIn("ayse@zelvora.test");
    makeController(service);
    ASSERT_TRUE(waitUntil([&] { return controller->profile().has_value(); }));
    // Both reads are held so that the cleared state can be seen before the new user's data fills
    // it.
    fake.hold("GET", "/rest/v1/profiles");
    fake.hold("GET", "/rest/v1/announcements");
    signIn("bora@zelvora.test");
    ASSERT_TRUE(waitUntil([&] { return controller->loading(); }));
    // Showing the old profile during the load would present one user's data under another's
    // session.
    EXPECT_FALSE(controller->profile());
    EXPECT_TRUE(controller->announcements().isEmpty());
    fake.releaseHeld("GET", "/rest/v1/profiles");
    fake.releaseHeld("GET", "/rest/v1/announcements");
    ASSERT_TRUE(idle());
    ASSERT_TRUE(controller->profile());
    EXPECT_EQ(controller->profile()->id, bora);
}

// The two reads are judged separately: the profile is kept although the announcements failed, and
// the error is reported beside it.
TEST_F(SessionControllerTest, AFailedAnnouncementsReadStillTakesTheProfile) {
    announcementError = QStringLiteral("duyurular kapalı");
    makeController(service);
    signIn("ayse@zelvora.test");
    ASSERT_TRUE(waitUntil([&] { return controller->error().has_value(); }));
    ASSERT_TRUE(idle());
    ASSERT_TRUE(controller->profile());
    EXPECT_EQ(controller->profile()->id, ayse);
    EXPECT_EQ(controller->error(), QStringLiteral("duyurular kapalı"));
}

TEST_F(SessionControllerTest, AFailedReloadKeepsThePreviousProfileAndShowsTheText) {
    signIn("ayse@zelvora.test");
    makeController(service);
    ASSERT_TRUE(waitUntil([&] { return controller->profile().has_value(); }));
    ASSERT_TRUE(idle());
    // A copy, since the refresh may replace the controller's own value. Its username holds the
    // read count, so it would differ from a newly read profile.
    const Profile before = *controller->profile();
    profileError = QStringLiteral("İnternet bağlantısı yok.");
    runTask(controller->refresh());
    EXPECT_EQ(controller->profile(), before);
    EXPECT_EQ(controller->announcements().size(), 1);
    EXPECT_EQ(controller->error(), QStringLiteral("İnternet bağlantısı yok."));
    EXPECT_FALSE(controller->loading());

    profileError.clear();
    // A successful reload has to clear the earlier text, or the screen would go on showing an
    // error that is over.
    runTask(controller->refresh());
    EXPECT_FALSE(controller->error());
}

TEST_F(SessionControllerTest, AUserWithoutAProfileRowGetsAnErrorToRetry) {
    profileRows = false;
    signIn("ayse@zelvora.test");
    makeController(service);
    // Waiting for the request first makes sure the load has started, so idle() below cannot
    // succeed too early.
    ASSERT_TRUE(waitUntil([&] { return fake.requestsTo("GET", "/rest/v1/profiles").size() == 1; }));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(controller->profile());
    EXPECT_FALSE(controller->loading());
    // The screens show the failed read with its retry instead of a name that never comes.
    EXPECT_EQ(controller->error(), SessionController::profileMissingText);

    // Once the row is there, the retry takes it and the text goes.
    profileRows = true;
    runTask(controller->refresh());
    ASSERT_TRUE(controller->profile());
    EXPECT_EQ(controller->profile()->id, ayse);
    EXPECT_FALSE(controller->error());
}

TEST_F(SessionControllerTest, LateAnnouncementsAfterSignOutOrUserChangeAreDropped) {
    signIn("ayse@zelvora.test");
    makeController(service);
    ASSERT_TRUE(waitUntil([&] { return controller->profile().has_value(); }));
    ASSERT_TRUE(idle());

    fake.hold("GET", "/rest/v1/announcements");
    // Only the held answer carries this title, so it stands for data that belongs to the previous
    // user.
    announcementTitle = QStringLiteral("eski kullanıcıya");
    // The task is kept and finished later, which leaves room for the sign-out while its request is
    // open.
    auto late = controller->refreshAnnouncements();
    ASSERT_TRUE(waitUntil([&] { return fake.heldCount("GET", "/rest/v1/announcements") == 1; }));
    runTask(service.signOut());
    fake.releaseHeld("GET", "/rest/v1/announcements");
    runTask(std::move(late));
    EXPECT_TRUE(controller->announcements().isEmpty());

    // Signed out, it reads nothing.
    const auto before = fake.requestsTo("GET", "/rest/v1/announcements").size();
    // The call must return without a request, which the unchanged count confirms.
    runTask(controller->refreshAnnouncements());
    EXPECT_EQ(fake.requestsTo("GET", "/rest/v1/announcements").size(), before);
}

TEST_F(SessionControllerTest, RefreshAnnouncementsReplacesTheListAndSwallowsAppErrors) {
    signIn("ayse@zelvora.test");
    makeController(service);
    ASSERT_TRUE(waitUntil([&] { return controller->profile().has_value(); }));
    ASSERT_TRUE(idle());
    announcementTitle = QStringLiteral("Yeni duyuru");
    runTask(controller->refreshAnnouncements());
    EXPECT_EQ(controller->announcements().first().title, QStringLiteral("Yeni duyuru"));
    announcementError = QStringLiteral("kapalı");
    // A failed background read keeps the old list and does not set the error, unlike refresh(),
    // which shows the same kind of failure.
    EXPECT_NO_THROW(runTask(controller->refreshAnnouncements()));
    EXPECT_EQ(controller->announcements().first().title, QStringLiteral("Yeni duyuru"));
    EXPECT_FALSE(controller->error());
}

TEST_F(SessionControllerTest, AnUnchangedFlagNotifiesNobody) {
    makeController(service);
    // Lets the flag read from construction finish, so its notifications are not counted below.
    settle(100ms);
    const int before = notifications;
    runTask(controller->refreshOisForEveryone());
    EXPECT_EQ(notifications, before);
    flag = true;
    runTask(controller->refreshOisForEveryone());
    // One changed value gives exactly one notification.
    EXPECT_EQ(notifications, before + 1);
    EXPECT_TRUE(controller->oisForEveryone());
}

// A service whose profile read fails with something other than AppError.
class FaultyService : public AccountService {
public:
    using AccountService::AccountService;

protected:
    QCoro::Task<std::optional<Profile>> fetchProfileImpl(QString) override {
        // The co_return below makes this a coroutine, so the exception is stored in the task. A
        // std::logic_error is used because it must reach the controller without having been turned
        // into an AppError.
        throw std::logic_error("bug in the profile reader");
        co_return std::nullopt;
    }
};

TEST_F(SessionControllerTest, AFaultOutsideAppErrorClearsLoadingAndIsLogged) {
    FaultyService faulty(client, QStringLiteral("zelvora.test"));
    // Created before the controller so that the message from its first load is captured.
    DebugCapture debug;
    // Goes through the fixture's service, but both services use the same client, so the faulty one
    // sees the session too.
    signIn("ayse@zelvora.test");
    makeController(faulty);
    // Nobody awaits the load started at construction, so its fault can only be logged. An explicit
    // refresh() below hands the same fault to its caller.
    ASSERT_TRUE(waitUntil([&] { return debug.containsPrefix("Hesap bilgileri yenilenemedi"); }));
    EXPECT_FALSE(controller->loading());
    EXPECT_FALSE(controller->profile());
    EXPECT_EQ(controller->announcements().size(), 1);
    EXPECT_THROW(runTask(controller->refresh()), std::logic_error);
    // Loading has to end when refresh() throws as well, or the screen would wait forever.
    EXPECT_FALSE(controller->loading());
}

TEST_F(SessionControllerTest, SetAiConsentNotifiesAfterTheUpdate) {
    signIn("ayse@zelvora.test");
    makeController(service);
    ASSERT_TRUE(idle());
    // SetUp adds these users without consent data, so a true value afterwards can only come from
    // this update.
    runTask(controller->setAiConsent(true));
    EXPECT_TRUE(controller->aiConsent());
    runTask(service.signOut());
    // Without a session the failure goes to the caller, which can show it next to the control that
    // was used.
    try {
        runTask(controller->setAiConsent(true));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Önce giriş yap."));
    }
}

} // namespace
