/*
 * Runs the start-up sequence against prepared preferences, certificates and sessions, and checks
 * both the objects it returns and the debug lines it leaves. A typical case fills the fixture's
 * seed, takes a platform from it, runs prepareApplication() to its end and then inspects the
 * result. The order matters, because platform() copies the seed and a debug capture has to exist
 * before the lines are written. The default TLS configuration is shared by the whole process, so
 * the test that changes it puts it back. The last test covers the window shown when start-up
 * fails.
 */
#include "startup_fixture.h"

#include "academics/gpa_store.h"
#include "account/backend_access.h"
#include "account/secure_session_storage.h"
#include "account/session_controller.h"
#include "core/settings/settings_controller.h"
#include "platform/backend/backend_client.h"
#include "platform/tls/tls_trust.h"
#include "portal/ois_controller.h"
#include "shell/frame/startup_error.h"
#include "storage/secure_box.h"
#include "support/debug_capture.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSslConfiguration>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::DebugCapture;
using test::runTask;
using test::StartupFixture;

// Keeps the order and repeats of the capture, so callers can check the exact number of lines. Only
// the start is matched because the rest of a line may carry a varying error text.
QStringList linesWithPrefix(const DebugCapture& capture, const QString& prefix) {
    QStringList found;
    for (const QString& line : capture.lines())
        if (line.startsWith(prefix))
            found << line;
    return found;
}

// These prefixes must equal the application's own texts letter for letter. If a wording changes
// only there, the tests that expect a line fail, while those that expect none pass without
// checking anything.
const QString kGpaLine = QStringLiteral("GNO kaydı okunamadı, boş başlanıyor: ");
const QString kOisLine = QStringLiteral("OİS kaydı okunamadı, boş başlanıyor: ");
const QString kCertLine = QStringLiteral("Kök sertifika listesi yüklenemedi: ");

// Two usable terms followed by a bare number. The table expects 0 terms and not 2: one bad entry
// rejects the whole list.
const char* kTwoTermsAndANumber =
    R"([{"id":"t1","name":"Güz","courses":[{"id":"c1","name":"Fizik","credit":4,"grade":"AA"}]},
        {"id":"t2","name":"Bahar","courses":[]}, 7])";

TEST(Startup, StoredRecordsAndTheirDebugLines) {
    struct Case {
        const char* name;
        const char* gpa; // null: no record
        const char* ois;
        int terms;
        QString gpaLine; // expected line, empty: none
        QString oisLine;
        QString studentNo;
    };
    // Each record fails on its own: a broken GPA record gives a GPA line and no OİS line, and the
    // other way round. An object where a list belongs is valid JSON and is still reported as a
    // format error.
    const Case cases[] = {
        {"first run", nullptr, nullptr, 0, {}, {}, {}},
        {"gpa as an object", R"({"id":"t1"})", nullptr, 0, kGpaLine + "FormatException", {}, {}},
        {"gpa list with a non-object", kTwoTermsAndANumber, nullptr, 0, kGpaLine + "FormatException", {}, {}},
        {"gpa valid", R"([{"id":"t1","name":"Güz","courses":[]}])", nullptr, 1, {}, {}, {}},
        {"ois not json", nullptr, "{not json", 0, {}, kOisLine + "FormatException", {}},
        {"ois valid", nullptr, R"({"studentNo":"2021001"})", 0, {}, {}, QStringLiteral("2021001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupFixture f;
        // A null leaves the key out of the preferences altogether, which is the first-run state
        // and must produce no line.
        if (c.gpa)
            f.seed.insert(QStringLiteral("gpa.terms.v1"), QString::fromUtf8(c.gpa));
        if (c.ois)
            f.seed.insert(OisController::cacheKey, QString::fromUtf8(c.ois));
        // Has to exist before the start-up runs, since the lines are written while the records are
        // loaded.
        DebugCapture capture;
        std::unique_ptr<AppObjects> objects = runTask(prepareApplication(f.platform()));
        ASSERT_TRUE(objects);
        // The secure store starts out empty, so the key has to be made during this very start-up.
        EXPECT_TRUE(objects->box->hasKey());
        EXPECT_EQ(objects->gpaStore->terms().size(), c.terms);
        EXPECT_EQ(objects->ois->studentNo(), c.studentNo);
        // Holds for the last row too: a stored student number alone does not count as data.
        EXPECT_FALSE(objects->ois->hasData());
        const QStringList gpaLines = linesWithPrefix(capture, kGpaLine);
        const QStringList oisLines = linesWithPrefix(capture, kOisLine);
        // Whole lists are compared, so a line written twice fails just like one that is absent.
        EXPECT_EQ(gpaLines, c.gpaLine.isEmpty() ? QStringList() : QStringList{c.gpaLine})
            << gpaLines.join("|").toStdString();
        EXPECT_EQ(oisLines, c.oisLine.isEmpty() ? QStringList() : QStringList{c.oisLine})
            << oisLines.join("|").toStdString();
        EXPECT_TRUE(linesWithPrefix(capture, kCertLine).isEmpty());
        // First run: nobody is signed in.
        EXPECT_FALSE(objects->backend->currentSession().has_value());
        EXPECT_FALSE(objects->session->isSignedIn());
        // Each row starts the application anew in the same process, so the global accessor must
        // have moved on to this row's client.
        EXPECT_EQ(&backendClient(), objects->backend.get());
    }
}

TEST(Startup, CertificateListTrustedProcessWide) {
    struct Case {
        const char* name;
        std::optional<QByteArray> pem; // none: the file is missing
        bool trusted;
    };
    const QByteArray valid = test::readFixture(QStringLiteral("support/tls/ca.pem"));
    const Case cases[] = {
        {"valid", valid, true},
        {"missing", std::nullopt, false},
        {"malformed",
         QByteArray("-----BEGIN CERTIFICATE-----\nnot base64 at all\n-----END CERTIFICATE-----\n"), false},
        {"empty", QByteArray(), false},
    };
    // value(0) gives a null certificate when nothing could be parsed. The assertion stops the test
    // there, before it would search the trusted list for a null entry.
    const QSslCertificate anchor = QSslCertificate::fromData(valid, QSsl::Pem).value(0);
    ASSERT_FALSE(anchor.isNull());
    // Earlier start-ups in this process may have installed the list already.
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    // A starting point with the platform's roots only, so finding the anchor later can only be the
    // work of the call under test.
    QSslConfiguration platformOnly = original;
    platformOnly.setCaCertificates(QSslConfiguration::systemCaCertificates());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each row; otherwise the list installed by the valid row would make the failing
        // rows look trusted.
        QSslConfiguration::setDefaultConfiguration(platformOnly);
        test::TempDir dir;
        // No value means no file, while the empty row writes a file of zero bytes. Both must end
        // in one debug line and no added trust.
        if (c.pem)
            dir.write(QStringLiteral("certs/cacert.pem"), *c.pem);
        DebugCapture capture;
        runTask(loadRootCertificates(dir.path()));
        const bool trusted = QSslConfiguration::defaultConfiguration().caCertificates().contains(anchor);
        EXPECT_EQ(trusted, c.trusted);
        EXPECT_EQ(linesWithPrefix(capture, kCertLine).size(), c.trusted ? 0 : 1)
            << capture.lines().join("|").toStdString();
        // The new list is added to the platform's roots, so the total is at least their number
        // plus one; replacing them would make it smaller.
        if (c.trusted) // the platform's own roots stay trusted
            EXPECT_GE(QSslConfiguration::defaultConfiguration().caCertificates().size(),
                      QSslConfiguration::systemCaCertificates().size() + 1);
    }
    QSslConfiguration::setDefaultConfiguration(original);
}

TEST(Startup, CompletesWithoutCertificateList) {
    StartupFixture f;
    // The fixture's constructor has already written the list, so it is taken away before start-up
    // looks for it.
    QFile::remove(f.assets + QStringLiteral("/certs/cacert.pem"));
    DebugCapture capture;
    std::unique_ptr<AppObjects> objects = runTask(prepareApplication(f.platform()));
    ASSERT_TRUE(objects && objects->session);
    // The list is read beside start-up; requests wait for it, start-up does not.
    runTask(tls_trust::ready());
    // Counted only after ready() has finished. Straight after start-up the line might not have
    // been written yet.
    EXPECT_EQ(linesWithPrefix(capture, kCertLine).size(), 1);
}

TEST(Startup, MissingNativeLibraryLeavesTheBoxWithoutKey) {
    StartupFixture f;
    // The folder in this path does not exist, so the library cannot be loaded. The object is
    // declared before the application's objects and so outlives their use of it.
    ZlvCore missing(f.dir.file(QStringLiteral("nowhere/libzlv_core.so")));
    StartupPlatform platform = f.platform();
    platform.core = &missing;
    f.seed.insert(QStringLiteral("gpa.terms.v1"), QStringLiteral("[]"));
    DebugCapture capture;
    std::unique_ptr<AppObjects> objects = runTask(prepareApplication(platform));
    ASSERT_TRUE(objects && objects->session);
    // Start-up still completes with a session controller; only the key is absent, and a single
    // debug line tells why.
    EXPECT_FALSE(objects->box->hasKey());
    EXPECT_EQ(linesWithPrefix(capture, QStringLiteral("Şifreleme çekirdeği kullanılamıyor: ")).size(), 1);
    // The probe reports the same failure as data, with a text that can be shown, instead of
    // throwing.
    const CoreStatus status = objects->services().probe();
    EXPECT_FALSE(status.ok);
    EXPECT_FALSE(status.text.isEmpty());
}

TEST(Startup, PreferencesThatCannotBeOpenedReachTheCaller) {
    StartupFixture f;
    StartupPlatform platform = f.platform();
    // The opener is itself a coroutine, so its exception is kept in the task and thrown again
    // where the task is awaited. It has to pass through prepareApplication() unchanged, type
    // included.
    platform.openPreferences = &test::failToOpen;
    EXPECT_THROW(runTask(prepareApplication(platform)), test::PreferencesOpenError);
}

// Puts a signed-in session in the box the way the client stores it.
void storeSession(StartupFixture& f, bool rememberMe) {
    const QString user = f.backend.addUser(QStringLiteral("ali@zelvora.app"), QStringLiteral("gizli123"));
    // The coroutine reads its captures through this closure after each suspension. The closure is
    // a named local and runTask() finishes before the function returns, so the references stay
    // valid throughout.
    auto storeIt = [&]() -> QCoro::Task<void> {
        std::unique_ptr<PreferencesStore> prefs = co_await test::openSeeded(f.preferencesPath(), {});
        // Uses the same preferences file, secure store and core that the later start-up gets, so
        // that start-up can open what is sealed here.
        std::unique_ptr<SecureBox> box = co_await openSecureBox(*prefs, f.secureStore, f.core);
        SecureSessionStorage storage(*box, f.backend.url());
        co_await storage.persistSession(
            QString::fromUtf8(QJsonDocument(f.backend.issueSession(user)).toJson()));
        // Written out before the store goes out of scope, because the start-up opens the file
        // anew.
        co_await prefs->flush();
    };
    runTask(storeIt());
    // Travels through the seed and is written when the start-up opens its preferences, so call
    // this function before platform().
    f.seed.insert(QStringLiteral("auth.rememberMe"), rememberMe);
}

TEST(Startup, RememberMeRule) {
    struct Case {
        const char* name;
        bool stored;
        bool rememberMe;
        bool signedIn;
        int logouts;
    };
    // Turning the option off only matters when a session is stored: it is then dropped and revoked
    // with one logout request. Without a session there is nothing to revoke, so no request goes
    // out.
    const Case cases[] = {
        {"off with a stored session", true, false, false, 1},
        {"on with a stored session", true, true, true, 0},
        {"off without a session", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupFixture f;
        if (c.stored)
            storeSession(f, c.rememberMe);
        else
            f.seed.insert(QStringLiteral("auth.rememberMe"), c.rememberMe);
        std::unique_ptr<AppObjects> objects = runTask(prepareApplication(f.platform()));
        EXPECT_EQ(objects->backend->currentSession().has_value(), c.signedIn);
        EXPECT_EQ(objects->session->isSignedIn(), c.signedIn);
        // The record's key is derived from the backend URL. The box is checked as well as the
        // client, since a session left there would return at the next start.
        const QString record = SecureSessionStorage::recordKeyFor(f.backend.config().url);
        EXPECT_EQ(objects->box->read(record).has_value(), c.signedIn);
        // Waits for the first request; the pause after it then gives a surplus one time to arrive,
        // so the exact count below means something.
        if (c.logouts > 0)
            EXPECT_TRUE(
                f.backend.waitForRequests(QStringLiteral("POST"), QStringLiteral("/auth/v1/logout"), 1));
        test::settle(std::chrono::milliseconds(50));
        EXPECT_EQ(f.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/auth/v1/logout")).size(),
                  c.logouts);
    }
}

TEST(Startup, RevokeThatHangsDoesNotHoldTheFirstScreen) {
    StartupFixture f;
    storeSession(f, false);
    // Set up before the start-up, so the logout request is accepted but gets no answer until it is
    // released.
    f.backend.hold(QStringLiteral("POST"), QStringLiteral("/auth/v1/logout"));
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<AppObjects> objects = runTask(prepareApplication(f.platform()));
    // Waiting on the revoke would take its whole time-out of five seconds.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(objects->backend->currentSession().has_value());
    EXPECT_FALSE(objects->box->read(SecureSessionStorage::recordKeyFor(f.backend.config().url)).has_value());
    // The revoke still goes out, after the first screen could appear.
    EXPECT_TRUE(f.backend.waitForRequests(QStringLiteral("POST"), QStringLiteral("/auth/v1/logout"), 1));
    // The request has arrived and is still unanswered, which shows that start-up finished without
    // the reply.
    EXPECT_EQ(f.backend.heldCount(QStringLiteral("POST"), QStringLiteral("/auth/v1/logout")), 1);
    // Answers the request and lets the client deal with the reply while the fixture still exists.
    f.backend.releaseHeld(QStringLiteral("POST"), QStringLiteral("/auth/v1/logout"));
    test::settle(std::chrono::milliseconds(100));
}

TEST(StartupError, WindowShowsTheReasonAndReportsItsClose) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    int closed = 0;
    // The reason contains tags on purpose: they must appear as written, which the plain text
    // format checked below ensures.
    QQuickWindow* window =
        showStartupError(&engine, QStringLiteral("<b>Ayar dosyası</b> okunamadı"), [&] { ++closed; });
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    auto* heading = window->findChild<QQuickItem*>(QStringLiteral("heading"));
    auto* reason = window->findChild<QQuickItem*>(QStringLiteral("reason"));
    ASSERT_TRUE(heading && reason);
    EXPECT_EQ(heading->property("text").toString(), QStringLiteral("Zelvora başlatılamadı"));
    EXPECT_EQ(reason->property("text").toString(), QStringLiteral("<b>Ayar dosyası</b> okunamadı"));
    EXPECT_EQ(reason->property("textFormat").toInt(), 0); // Text.PlainText
    EXPECT_EQ(closed, 0);
    window->close();
    // The close may be reported through the event loop, so it gets a moment to run.
    test::settle(std::chrono::milliseconds(20));
    EXPECT_EQ(closed, 1);
    // Shown and closed a second time, the window must not report again: the callback is good for
    // one close.
    window->show();
    window->close();
    EXPECT_EQ(closed, 1);
    // The caller owns the window and deletes it here, while the engine is still alive.
    delete window;
}

} // namespace
} // namespace zv
