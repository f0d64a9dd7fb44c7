/*
 * Runs the update service, downloader and controller together against a fake backend and a local
 * TLS server. A queued reply answers the release request, check() turns it into an offer, an error
 * text or nothing, and install() downloads the file, compares its digest and passes it to a
 * launcher and an exit function that the fixture replaces with recorders. Replies must be queued
 * before the call that uses them. The tasks are driven to their end by runTask, or by failureOf
 * where an error's text is expected.
 */
#include "core/errors/app_error.h"
#include "core/update/update_controller.h"
#include "core/update/update_service.h"
#include "support/backend/signed_in_backend.h"
#include "support/temp_dir.h"
#include "support/tls/raw_tls_server.h"
#include "support/tls/tls.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zv;
using namespace zv::test;
using namespace std::chrono_literals;

namespace {

// Digest as 64 lower-case hex digits, the form in which offer() publishes it.
QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Builds the backend's answer for one release. The default address and digest serve tests that
// stop before a download; a test that downloads passes the port and digest of its own server.
QJsonObject release(const QString& version, const QString& url = "https://localhost:1/Zelvora.exe",
                    const QString& sha = QString(64, 'a'), bool mandatory = false) {
    return QJsonObject{{"version", version},
                       {"url", url},
                       {"sha256", sha},
                       {"notes", QJsonValue::Null},
                       {"mandatory", mandatory}};
}

// The fake backend finds replies and recorded requests by method and path, so queueing and looking
// up share this one constant.
const char* kLatest = "/rest/v1/rpc/latest_release_for";

TEST(UpdateService, LatestReleaseAnswers) {
    SignedInBackend b;
    UpdateService service(b.client.get());
    struct Case {
        const char* what;
        FakeReply reply;
        // An empty version means that the call ends normally with no release. Unusable answers and
        // the procedure's 403 refusal belong here too, as they raise no error.
        std::optional<QString> version;
    };
    const QList<Case> cases = {
        {"a release", FakeReply::json(release("1.0.11")), QString("1.0.11")},
        {"nothing published", FakeReply::json(QJsonValue::Null), std::nullopt},
        {"a list", FakeReply::json(QJsonArray{release("1.0.11")}), std::nullopt},
        {"no url", FakeReply::json(QJsonObject{{"version", "1.0.11"}, {"sha256", "ab"}}), std::nullopt},
        {"a version that climbs folders", FakeReply::json(release("../../evil")), std::nullopt},
        {"a version with a drive", FakeReply::json(release("C:\\x")), std::nullopt},
        {"refused", FakeReply::restError(403, "42501", "permission denied"), std::nullopt},
    };
    for (const Case& c : cases) {
        b.fake.enqueue("POST", kLatest, c.reply);
        const std::optional<ReleaseInfo> r = runTask(service.latestRelease());
        // Maps the release to its version first, so a missing release and a wrong version both
        // show up in one comparison.
        EXPECT_EQ(r ? std::optional<QString>(r->version) : std::nullopt, c.version) << c.what;
        if (r) {
            EXPECT_EQ(r->url, "https://localhost:1/Zelvora.exe");
            EXPECT_EQ(r->sha256, QString(64, 'a'));
        }
    }
    // Compares the whole body: the channel is all that is sent, so deciding whether a release is
    // newer is left to the client.
    EXPECT_EQ(b.fake.lastRequestTo("POST", kLatest).json().toObject(),
              (QJsonObject{{"p_channel", "windows"}}));

    FakeReply hang;
    // This reply is held back, so the request can end only by its timeout. A second client with a
    // 200 ms limit keeps the wait short and leaves the settings of the first one alone.
    hang.hang = true;
    b.fake.enqueue("POST", kLatest, hang);
    BackendConfig quick = b.fake.config();
    quick.requestTimeout = 200ms;
    MemorySessionStorage storage;
    BackendClient impatient(quick, &storage);
    runTask(impatient.initialize());
    // The temporary service lives until the end of this statement. That is long enough because
    // failureOf finishes the task before it returns; storing the task and running it later would
    // leave it with a destroyed service.
    const QString failure = failureOf(UpdateService(&impatient).latestRelease());
    // Just the beginning is compared, since the rest is the detail of the network error.
    EXPECT_TRUE(failure.startsWith("AppError: Güncelleme sunucusuna ulaşılamadı: ")) << failure.toStdString();
}

// Only the procedure's own answer says that nothing is published. A failing server, a
// refused key and a page that is not the procedure's answer (a gateway's, a captive
// portal's) are a failed check with their text, never "up to date".
TEST(UpdateService, AServerThatFailsIsAFailedCheckNotNothingPublished) {
    SignedInBackend b;
    UpdateService service(b.client.get());
    UpdateDownloader downloader;
    UpdateController controller{&service, &downloader};
    const QByteArray gateway = "<html><body><h1>502 Bad Gateway</h1></body></html>";
    const QByteArray captive = "<!DOCTYPE html><html><body>Ağa bağlanmak için giriş yapın</body></html>";
    // One text serves two checks: the service throws it as an AppError, and the controller stores
    // the same text without the type's name.
    struct Case {
        const char* what;
        FakeReply reply;
        QString text;
    };
    // Body and status together choose the text. A 403 with the database's JSON error counted as
    // nothing published in the test above, while a 403 with an HTML page is an unreadable answer
    // here. A 200 doesn't help an HTML page either.
    const QList<Case> cases = {
        {"gateway page", FakeReply::text(gateway, 502, "text/html"),
         "Güncelleme sunucusu hata verdi (HTTP 502)."},
        {"unavailable",
         FakeReply::restError(503, "PGRST002", "Could not query the database for the schema cache"),
         "Güncelleme sunucusu hata verdi (HTTP 503)."},
        {"server error", FakeReply::json(QJsonObject{{"message", "internal"}}, 500),
         "Güncelleme sunucusu hata verdi (HTTP 500)."},
        {"wrong key", FakeReply::json(QJsonObject{{"message", "Invalid API key"}}, 401),
         "Güncelleme sunucusu erişimi reddetti (HTTP 401)."},
        {"captive portal", FakeReply::text(captive, 200, "text/html"),
         "Güncelleme sunucusunun cevabı okunamadı."},
        {"a proxy's refusal", FakeReply::text(captive, 403, "text/html"),
         "Güncelleme sunucusunun cevabı okunamadı (HTTP 403)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.fake.enqueue("POST", kLatest, c.reply);
        EXPECT_EQ(failureOf(service.latestRelease()), "AppError: " + c.text);
        // Queued a second time because the direct service call above has used up the first reply.
        b.fake.enqueue("POST", kLatest, c.reply);
        // check() doesn't pass the error on. It returns nothing, just as it does without a newer
        // release, so checkError() is what tells the two apart.
        EXPECT_EQ(runTask(controller.check()), std::nullopt);
        EXPECT_EQ(controller.checkError(), c.text);
        EXPECT_FALSE(controller.checking());
    }
    // The procedure's own refusal and a missing procedure still read as nothing published.
    for (const FakeReply& refusal : {FakeReply::restError(404, "PGRST202", "Could not find the function"),
                                     FakeReply::restError(400, "P0001", "kanal yok")}) {
        b.fake.enqueue("POST", kLatest, refusal);
        EXPECT_EQ(runTask(controller.check()), std::nullopt);
        // The controller still held the error of the last failing case when this loop began, so an
        // empty value also shows that a new check clears the old text.
        EXPECT_EQ(controller.checkError(), std::nullopt);
    }
}

// A build without a server cannot check: that is a failed check, not "up to date".
TEST(UpdateService, NoServerIsAFailedCheck) {
    MemorySessionStorage storage;
    BackendClient unconfigured(BackendConfig{}, &storage);
    UpdateService service(&unconfigured);
    // Takes the expected text from the error class, so rewording the message doesn't break this
    // test.
    EXPECT_EQ(failureOf(service.latestRelease()), "AppError: " + BackendNotConfiguredError().message());
    UpdateDownloader downloader;
    UpdateController controller{&service, &downloader};
    EXPECT_EQ(runTask(controller.check()), std::nullopt);
    EXPECT_EQ(controller.checkError(), BackendNotConfiguredError().message());
}

TEST(UpdateService, BugReportsOfTheSignedInUser) {
    SignedInBackend b;
    UpdateService service(b.client.get());
    b.fake.enqueue("POST", "/rest/v1/bug_reports", FakeReply::empty(201));
    runTask(service.submitBugReport(b.userId, "GNO hatası", "Ders silinmiyor, tekrar denedim."));
    const RecordedRequest insert = b.fake.lastRequestTo("POST", "/rest/v1/bug_reports");
    // The caller passes the user, title and text; the service adds app_version and status. The
    // version is written out here and has to follow the one the app reports.
    EXPECT_EQ(insert.json().toObject(), (QJsonObject{{"user_id", b.userId},
                                                     {"title", "GNO hatası"},
                                                     {"body", "Ders silinmiyor, tekrar denedim."},
                                                     {"app_version", "1.0.10 (windows)"},
                                                     {"status", "open"}}));
    EXPECT_EQ(insert.header("prefer"), "return=minimal"); // no row is read back

    b.fake.enqueue("GET", "/rest/v1/bug_reports",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 9},
                                                          {"title", "Çöküyor"},
                                                          {"body", "..."},
                                                          {"status", "fixed"},
                                                          {"admin_note", QJsonValue::Null},
                                                          {"created_at", "2026-04-01T12:00:00.5+00:00"}}}));
    const QList<MyBugReport> mine = runTask(service.myBugReports());
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine.first().id, 9);
    EXPECT_EQ(mine.first().status, "fixed");
    EXPECT_FALSE(mine.first().adminNote.has_value());
    // The fraction .5 is half a second, so it has to arrive as 500 ms and not as 5.
    EXPECT_EQ(mine.first().createdAt, QDateTime(QDate(2026, 4, 1), QTime(12, 0, 0, 500), Qt::UTC));
    // A list compares in order, so this fixes the sequence of the parameters as well as their
    // values. The filter limits the answer to the user's own rows, newest id first, at most 50.
    EXPECT_EQ(b.fake.lastRequestTo("GET", "/rest/v1/bug_reports").queryItems(),
              (QList<QPair<QString, QString>>{{"select", "id,title,body,status,admin_note,created_at"},
                                              {"user_id", "eq." + b.userId},
                                              {"limit", "50"},
                                              {"order", "id.desc.nullslast"}}));

    // Failures carry the server's text; a row that cannot be read is an
    // unreadable answer, not a lost connection.
    b.fake.enqueue("POST", "/rest/v1/bug_reports", FakeReply::restError(403, "42501", "izin yok"));
    EXPECT_EQ(failureOf(service.submitBugReport(b.userId, "aaaa", "bbbbbbbbbb")), "AppError: izin yok");
    // The first row fails on an id that is text, the second on a date that can't be parsed. The
    // second also lacks a body, but that isn't what breaks it: the next test reads a row without
    // one.
    for (const QJsonObject& row :
         {QJsonObject{{"id", "x"}},
          QJsonObject{{"id", 9}, {"title", "t"}, {"status", "open"}, {"created_at", "dün"}}}) {
        b.fake.enqueue("GET", "/rest/v1/bug_reports", FakeReply::json(QJsonArray{row}));
        EXPECT_EQ(failureOf(service.myBugReports()), "AppError: Sunucunun cevabı okunamadı.");
    }
    // A broken line keeps the connection text.
    const QStringList cut =
        failuresOfCutTransfers(b.fake, "GET", "/rest/v1/bug_reports", FakeReply::json(QJsonArray{}),
                               [&] { return service.myBugReports(); });
    // Without this check an empty list would let the loop below pass without testing anything.
    EXPECT_FALSE(cut.isEmpty());
    for (const QString& f : cut)
        EXPECT_TRUE(f.startsWith("AppError: Sunucuya ulaşılamadı: ")) << f.toStdString();

    // Signed out: nothing is asked.
    runTask(b.client->signOut());
    // Drops the requests recorded so far. The earlier calls asked for the same path, so the last
    // check would otherwise find their entries.
    b.fake.clearRequests();
    EXPECT_TRUE(runTask(service.myBugReports()).isEmpty());
    EXPECT_TRUE(b.fake.requestsTo("GET", "/rest/v1/bug_reports").isEmpty());
}

TEST(UpdateService, ABugReportIdBeyondTheIntegerRangeBreaksTheRow) {
    const QJsonObject good{
        {"id", 9}, {"title", "Çöküyor"}, {"status", "open"}, {"created_at", "2026-04-01T12:00:00+00:00"}};
    EXPECT_EQ(MyBugReport::fromJson(good).id, 9);
    // The last value is 2^63, one more than the largest signed 64-bit integer. It is the tricky
    // one: that largest integer rounds up to 2^63 as a double, so a test for "greater than the
    // maximum" would let it through. Converting a double outside the range to an integer is
    // undefined in C++, so the range has to be checked before the conversion.
    for (const double id : {1e300, -1e19, 9223372036854775808.0}) {
        QJsonObject row = good;
        row.insert("id", id);
        EXPECT_ANY_THROW(MyBugReport::fromJson(row)) << id;
    }
}

// Connects a real controller, service and downloader to local servers and a temporary folder.
// Launching and exiting are replaced by recorders, so an install can run to its end without
// starting a program or ending the test process.
class UpdateControllerTest : public ::testing::Test {
protected:
    UpdateControllerTest() {
        downloader.temporaryFolder = temp.path();
        // The download server's certificate comes from the test authority, which the system's
        // default settings would not accept.
        downloader.sslConfiguration = clientTrustingTestCa();
        downloader.connectTimeout = 2s;
        downloader.idleTimeout = 300ms;
        downloader.launcher = [this](const QString& program,
                                     const QStringList& args) -> std::optional<QString> {
            // Recorded before the throw, so a launch that fails still counts as an attempt. The
            // failure test relies on this to tell "tried and failed" from "not tried".
            launched << program;
            arguments = args;
            if (launchFailure)
                throw std::runtime_error(launchFailure);
            // No text means that the launch succeeded.
            return std::nullopt;
        };
        downloader.exit = [this](int code) -> QCoro::Task<void> {
            exitCodes << code;
            co_return;
        };
    }
    // Offers a release served by `server` with the body's digest.
    void offer(quint16 port, const QByteArray& body, bool mandatory = false) {
        b.fake.enqueue(
            "POST", kLatest,
            FakeReply::json(release("1.0.11", QString("https://localhost:%1/Zelvora.exe").arg(port),
                                    sha256Hex(body), mandatory)));
        // An ASSERT in a helper leaves just the helper, not the test that called it, so the test's
        // next lines still run after a failure here.
        ASSERT_TRUE(runTask(controller.check()).has_value());
        ASSERT_EQ(controller.available()->url, QString("https://localhost:%1/Zelvora.exe").arg(port));
    }
    // The downloader builds the file name from the version, so this path must match the 1.0.11
    // used in offer().
    QString target() const { return temp.file("zv-update/Zelvora-1.0.11.exe"); }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, and the controller holds pointers to the service and the downloader, as the service
    // does to the client, so what is pointed to has to come first.
    SignedInBackend b;
    UpdateService service{b.client.get()};
    TempDir temp;
    UpdateDownloader downloader;
    UpdateController controller{&service, &downloader};
    QStringList launched;
    QStringList arguments;
    QList<int> exitCodes;
    // Null lets the launcher succeed; otherwise this is the text it throws.
    const char* launchFailure = nullptr;
};

TEST_F(UpdateControllerTest, CheckOffersOnlyNewerReleases) {
    struct Case {
        FakeReply reply;
        bool offered;
        std::optional<QString> error;
    };
    // The app's own version is 1.0.10, so an equal release is not offered. All cases run on one
    // controller, so the second one also shows that an offer from an earlier check is withdrawn.
    const QList<Case> cases = {
        {FakeReply::json(release("1.0.11")), true, std::nullopt},
        {FakeReply::json(release("1.0.10")), false, std::nullopt},
        {FakeReply::json(release("1.0.9")), false, std::nullopt},
        {FakeReply::json(QJsonObject{{"version", 11}}), false, std::nullopt}, // malformed
        {FakeReply::restError(404, "PGRST202", "function not found"), false, std::nullopt},
    };
    for (const Case& c : cases) {
        b.fake.enqueue("POST", kLatest, c.reply);
        runTask(controller.check());
        EXPECT_EQ(controller.available().has_value(), c.offered);
        EXPECT_EQ(controller.visibleRelease().has_value(), c.offered);
        EXPECT_EQ(controller.checkError(), c.error);
        EXPECT_FALSE(controller.checking());
    }
}

TEST_F(UpdateControllerTest, DismissHidesOnlyOptionalReleasesUntilTheNextCheck) {
    for (const bool mandatory : {false, true}) {
        b.fake.enqueue(
            "POST", kLatest,
            FakeReply::json(release("1.1", "https://localhost:1/x.exe", QString(64, 'a'), mandatory)));
        runTask(controller.check());
        controller.dismiss();
        // After dismiss() an optional release is hidden, while a mandatory one stays visible.
        EXPECT_EQ(controller.visibleRelease().has_value(), mandatory);
        b.fake.enqueue("POST", kLatest, FakeReply::json(release("1.1")));
        runTask(controller.check());
        // The new check clears the dismissal, so a release the user waved away comes back.
        EXPECT_FALSE(controller.dismissed());
        EXPECT_TRUE(controller.visibleRelease().has_value());
    }
}

TEST_F(UpdateControllerTest, InstallDownloadsVerifiesLaunchesAndExits) {
    const QByteArray body(300000, 'i');
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, body)}; });
    offer(server.start(), body);
    QList<std::optional<double>> ratios;
    QObject::connect(&controller, &UpdateController::changed, [&] { ratios << controller.progressRatio(); });

    // A second press while the first runs starts nothing.
    QCoro::Task<void> first = controller.install();
    // A QCoro task starts running when it is called, not when it is awaited, so the phase has
    // already changed by this line.
    EXPECT_EQ(controller.phase(), UpdatePhase::Downloading);
    // Has to run before the first task is finished; afterwards it would no longer be a press
    // during a download. The single request counted below proves that it started nothing.
    runTask(controller.install());
    runTask(std::move(first));

    EXPECT_EQ(server.requests.size(), 1) << controller.installError().value_or("").toStdString();
    // The real exit would end the process here. With the recorder the controller stays in this
    // phase, where it can be inspected.
    EXPECT_EQ(controller.phase(), UpdatePhase::Installing);
    EXPECT_EQ(launched, QStringList{target()});
    // These switches let the installer run without windows, questions or a restart.
    EXPECT_EQ(arguments, (QStringList{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/SP-"}));
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_EQ(controller.received(), body.size());
    EXPECT_EQ(controller.progressRatio(), 1.0);
    ASSERT_FALSE(ratios.isEmpty());
    // A missing ratio counts as 0, so it may come before the first known value but not after
    // progress: none, 0.4, none would fail because 0 is less than 0.4.
    for (int i = 1; i < ratios.size(); ++i)
        EXPECT_GE(ratios[i].value_or(0), ratios[i - 1].value_or(0));
}

TEST_F(UpdateControllerTest, WithoutContentLengthThereIsNoRatio) {
    // The last argument leaves out the Content-Length header. The total size is then unknown and
    // no ratio can be formed, though the received bytes are still counted.
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, "abc", false)}; });
    offer(server.start(), "abc");
    bool sawRatio = false;
    QObject::connect(&controller, &UpdateController::changed,
                     [&] { sawRatio = sawRatio || controller.progressRatio(); });
    runTask(controller.install());
    EXPECT_FALSE(sawRatio);
    EXPECT_EQ(controller.received(), 3);
}

TEST_F(UpdateControllerTest, FailuresEndInTheFailedPhaseWithTheirText) {
    struct Case {
        const char* what;
        int status;
        QByteArray served;
        // The digest is announced for this body while the server sends the other one. They differ
        // only in the mismatch case, so the 404 case fails on its status alone.
        QByteArray published;
        const char* launchThrows;
        QString message; // prefix
        bool fileLeft;   // a failed request writes nothing, a mismatching file is deleted, the rest stays
    };
    const QList<Case> cases = {
        {"not found", 404, "no", "no", nullptr, "İndirme başarısız (HTTP 404).", false},
        {"digest mismatch", 200, "evil", "good", nullptr,
         "İndirilen dosya doğrulanamadı (SHA-256 tutmuyor). Güvenlik için kurulmadı.", false},
        {"launcher fault that is not ours", 200, "ok", "ok", "disk gone", "Güncelleme kurulamadı: disk gone",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the records of the previous one have to go before the
        // next install.
        launched.clear();
        exitCodes.clear();
        launchFailure = c.launchThrows;
        RawTlsServer server([&](const QByteArray&) {
            return RawTlsServer::Answer{RawTlsServer::response(c.status, c.served)};
        });
        // Runs a new check while the controller may still be in the failed phase of the previous
        // case; the install after it has to start all the same.
        offer(server.start(), c.published);
        runTask(controller.install());
        EXPECT_EQ(controller.phase(), UpdatePhase::Failed);
        EXPECT_EQ(controller.installError(), c.message);
        EXPECT_EQ(QFile::exists(target()), c.fileLeft);
        EXPECT_EQ(launched.isEmpty(), !c.launchThrows); // never started unverified
        EXPECT_TRUE(exitCodes.isEmpty());
        // The launch failure leaves its file behind. Removing it keeps it from affecting the next
        // download to the same path.
        QFile::remove(target());
    }
    // The last case left its launch error set, which would make the final install below fail.
    launchFailure = nullptr;
    // A file that cannot be written fails too, and the next press tries again.
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, "x")}; });
    offer(server.start(), "x");
    // A folder with the name of the target file makes the write fail on any platform, without
    // touching permissions.
    QDir().mkpath(target());
    runTask(controller.install());
    EXPECT_EQ(controller.phase(), UpdatePhase::Failed);
    EXPECT_TRUE(controller.installError()->startsWith("İndirilen dosya yazılamadı"));
    QDir(target()).removeRecursively();
    // No new check is needed: the offer outlives the failed attempt, and installing is allowed
    // again from the failed phase.
    runTask(controller.install());
    EXPECT_EQ(controller.phase(), UpdatePhase::Installing);
    EXPECT_EQ(exitCodes, QList<int>{0});
}

TEST_F(UpdateControllerTest, APlainHttpAddressIsRefusedBeforeAnyFile) {
    // The check accepts this release, as its version is newer; the address is judged when the
    // install starts.
    b.fake.enqueue("POST", kLatest, FakeReply::json(release("1.0.11", "http://localhost:1/Zelvora.exe")));
    runTask(controller.check());
    runTask(controller.install());
    EXPECT_EQ(controller.phase(), UpdatePhase::Failed);
    EXPECT_EQ(controller.installError(), QString("Güncelleme adresi geçersiz."));
    // The missing folder shows that the refusal comes before the downloader prepares anything on
    // disk.
    EXPECT_FALSE(QDir(temp.file("zv-update")).exists());
}

TEST_F(UpdateControllerTest, InstallWithoutAReleaseDoesNothing) {
    // No check has run, so there is no release to install. The call returns quietly and leaves the
    // phase at Idle instead of reporting a failure.
    runTask(controller.install());
    EXPECT_EQ(controller.phase(), UpdatePhase::Idle);
    EXPECT_TRUE(launched.isEmpty());
}

} // namespace
