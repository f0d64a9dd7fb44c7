/*
 * Drives the OİS controller against two local HTTPS servers, the portal and the exam plan service,
 * with preferences and key store kept in memory. A login runs captcha, connect, a first sync and a
 * refresh of the exam plan, and the resulting state is saved encrypted through the secure box
 * under one cache key. The tests follow that state through merging, saving, restoring and
 * disconnecting, including a disconnect that overtakes a running request. Most failures are read
 * from the controller's error() and not caught as exceptions. Saves finish later than the call
 * that starts them, so checks of the stored record wait for the writes first.
 */
#include "portal/ois_controller.h"
#include "support/memory_secure_store.h"

#include "platform/json/json_read.h"
#include "platform/prefs/memory_preferences_store.h"
#include "platform/securestore/secure_store.h"
#include "storage/secure_box.h"
#include "storage/zlv_core_binding.h"
#include "support/debug_capture.h"
#include "support/portal/fake_exam_service.h"
#include "support/portal/fake_portal.h"
#include "support/portal/test_tls.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace zv;
using namespace std::chrono_literals;
using zv::test::MemorySecureStore;
using zv::test::runTask;

namespace {

// Makes the test CA the single anchor for the portal connection; the exam plan client gets the
// same CA through its own config in make().
QCoro::Task<OisTrustContext> testTrust() {
    co_return OisTrustContext{{zv::test::testTls().ca}};
}

OisExamResult result(const char* code, QList<QStringList> rows, const char* name = "Ders") {
    return OisExamResult{QString::fromLatin1(code), QString::fromLatin1(name), std::move(rows)};
}

// Keeps the order of the list, so comparisons with it check the order as well as the codes.
QStringList codes(const QList<OisExamResult>& list) {
    QStringList out;
    for (const auto& r : list)
        out.append(r.code);
    return out;
}

// The order of the members matters: the box needs the three stores above it, the client needs the
// portal, and the controller holds on to the client and the box. Being declared last, the
// controller is destroyed first.
class OisControllerTest : public ::testing::Test {
protected:
    zv::test::FakePortal portal;
    zv::test::FakeExamService examService;
    ZlvCore core;
    MemoryPreferencesStore prefs;
    MemorySecureStore keychain;
    std::unique_ptr<SecureBox> box = runTask(openSecureBox(prefs, keychain, core));
    OisClient client{OisClientConfig{portal.base(), &testTrust, {}, {}}};
    std::unique_ptr<OisController> controller = make(client);

    // Builds a controller on the given client, which must outlive it. The box is lent as a plain
    // pointer and stays owned by the fixture; with withBox false the controller gets null and
    // works from memory alone.
    std::unique_ptr<OisController> make(OisClient& c, bool withBox = true) {
        ExamPlanClientConfig config;
        config.baseUrl = examService.api();
        config.caCertificates = QList<QSslCertificate>{zv::test::testTls().ca};
        return std::make_unique<OisController>(c, withBox ? box.get() : nullptr,
                                               std::make_unique<ExamPlanClient>(config));
    }
    // The captcha has to be loaded first, because connect submits the form that came with it. A
    // nullopt result means that the login went through.
    void connectOk() {
        ASSERT_TRUE(runTask(controller->loadCaptcha()).has_value());
        ASSERT_EQ(runTask(controller->connect("20210042", "s3cret", "dogru")), std::nullopt);
    }
    // Gives a started save or deletion 50 ms to reach the preferences, then waits until they are
    // flushed. Without it a check could look at the store before the write has happened.
    void settleWrites() {
        zv::test::settle(50ms);
        runTask(prefs.flush());
    }
    // A published solution in the cache spares the discovery requests.
    void storePublishedSolution() {
        // The student number belongs here too: without one, refreshExamPlan sends nothing. The
        // keys left out of the record are optional.
        controller->restore(QJsonDocument::fromJson(R"({"examSolution": {"termId": 14, "solutionId": 230,
            "name": "Final", "published": true}, "studentNo": "20210042"})")
                                .object());
    }
};

} // namespace

TEST_F(OisControllerTest, NewGradesAcrossThreeSyncs) {
    struct Step {
        QList<OisExamResult> results;
        QStringList expected;
    };
    // A course counts as new when its rows differ from those of the sync before. The first sync
    // has nothing to compare with and reports nothing. In the second, A gains its first row; in
    // the third, B's row changes. C appears there for the first time and is not reported, and A
    // drops out again because the list covers the latest sync only.
    const Step steps[] = {
        {{result("A", {}), result("B", {{"r1"}})}, {}},
        {{result("A", {{"a1"}}), result("B", {{"r1"}})}, {"A"}},
        {{result("A", {{"a1"}}), result("B", {{"r2", "x"}}), result("C", {{"c1"}})}, {"B"}},
    };
    for (const Step& s : steps) {
        controller->mergeExamResults(s.results);
        EXPECT_EQ(codes(controller->newGrades()), s.expected);
        EXPECT_EQ(controller->exams(), s.results);
    }
    // Disconnecting also forgets the rows used for comparison, so the next merge counts as a first
    // sync again.
    controller->disconnect();
    controller->mergeExamResults(steps[2].results);
    EXPECT_TRUE(controller->newGrades().isEmpty());
}

TEST_F(OisControllerTest, ConnectSyncsAndRefreshesTheExamPlan) {
    examService.json(QStringLiteral("/public/published-solution/1"),
                     QJsonArray{QJsonObject{{"termId", 14}, {"solutionId", 230}, {"name", "Final"}}});
    examService.json(QStringLiteral("/public/search-exam-solution/"),
                     QJsonDocument::fromJson(R"({"solutionCourses": [{"courseId": 1, "courseCode": "BIL101",
                         "startDate": "2026-06-01T09:00:00"}]})")
                         .object());
    int notifications = 0;
    QObject::connect(controller.get(), &OisController::changed, [&] { ++notifications; });
    // The checks below follow without waiting: when connect returns, the first sync and the
    // refresh of the exam plan are already done.
    connectOk();
    EXPECT_TRUE(controller->connected());
    EXPECT_FALSE(controller->busy());
    EXPECT_EQ(controller->studentNo(), QStringLiteral("20210042"));
    ASSERT_TRUE(controller->schedule());
    EXPECT_EQ(controller->schedule()->slots.size(), 3);
    EXPECT_EQ(controller->exams().size(), 3);
    EXPECT_TRUE(controller->syncedAt());
    // The service's reply has no published field; the flag is set because the solution came from
    // the list of published ones.
    EXPECT_EQ(controller->examSolution(), (ExamPlanSolution{14, 230, "Final", true}));
    ASSERT_EQ(controller->plannedExams().size(), 1);
    EXPECT_TRUE(controller->plannedAt());
    // A lower bound, so additional change signals do not break the test.
    EXPECT_GE(notifications, 6);
    settleWrites();
    // The record must be stored in its encrypted form, never as readable JSON.
    EXPECT_TRUE(prefs.getString(OisController::cacheKey)->startsWith(SecureBox::encryptedPrefix));
}

TEST_F(OisControllerTest, RefusedLoginAndSessionExpiry) {
    runTask(controller->loadCaptcha());
    // A refused login hands the portal's text to the caller. The controller stays usable:
    // connectOk() below loads a fresh captcha and succeeds.
    EXPECT_EQ(runTask(controller->connect("1", "p", "yanlis")), QString::fromUtf8("Güvenlik kodu hatalı."));
    EXPECT_FALSE(controller->connected());

    connectOk();
    const auto schedule = controller->schedule();
    const auto exams = controller->exams();
    portal.expireSession();
    // An expired session does not throw out of sync(). It ends the connection and sets the error,
    // while the timetable and results already loaded stay on view.
    runTask(controller->sync());
    EXPECT_FALSE(controller->connected());
    EXPECT_EQ(controller->error(), ois_text::sessionExpired);
    EXPECT_EQ(controller->schedule(), schedule);
    EXPECT_EQ(controller->exams(), exams);
}

TEST_F(OisControllerTest, RestoredControllerHasTheSavedState) {
    storePublishedSolution();
    connectOk();
    // The 250 ms show that the saved time keeps its milliseconds through the round trip.
    controller->setCalendar({{"1 Eylül", "Dönem başı"}}, QDateTime(QDate(2026, 9, 1), QTime(8, 0, 0, 250)));
    controller->setTriages({{12, OisTriage{OisImportance::high, OisTag::exam, "Vize"}}});
    controller->setSummaries({{12, "Özet"}, {3, "Kısa"}});
    controller->save();
    settleWrites();

    // This client has no portal configured and never logs in, so whatever the restored controller
    // holds came from the box.
    OisClient otherClient;
    auto restored = make(otherClient);
    restored->loadFromBox();
    EXPECT_EQ(restored->encode(), controller->encode());
    EXPECT_EQ(restored->schedule(), controller->schedule());
    EXPECT_EQ(restored->triages(), controller->triages());
    EXPECT_EQ(restored->calendarAt(), controller->calendarAt());
    // The session is not part of the record: restored data is shown, but a new login is needed.
    EXPECT_FALSE(restored->connected());
    EXPECT_TRUE(restored->hasData());
    // the stored text keeps its fixed key order
    EXPECT_TRUE(
        controller->encode().startsWith(R"({"schedule":{"info":{"Öğrenci No":"20210042","Adı Soyadı")"));
}

// The info rows keep the order they were stored in, also when other values
// (with quotes and braces inside their strings) come before the timetable.
TEST_F(OisControllerTest, TheInfoOrderIsKeptWhereverTheTimetableStands) {
    // The keys are deliberately not in alphabetical order. QJsonObject sorts its keys and would
    // give Alfa, Orta, Zeta, so the stored order has to be taken from the text itself. The quotes
    // and braces inside the strings of exams must not be mistaken for structure on the way there.
    runTask(box->write(OisController::cacheKey,
                       R"({"exams": [{"code": "A\"}{", "name": "x\\", "entries": [["\"]", "1", ""]]}],
           "schedule": {"slots": [], "info": {"Zeta": "1", "Alfa": "2", "Orta \"x\"": "3"}}})"));
    OisClient otherClient;
    auto restored = make(otherClient);
    restored->loadFromBox();
    ASSERT_TRUE(restored->schedule());
    EXPECT_EQ(restored->schedule()->info,
              (OisInfo{{"Zeta", "1"}, {"Alfa", "2"}, {QStringLiteral("Orta \"x\""), "3"}}));
    ASSERT_EQ(restored->exams().size(), 1);
    EXPECT_EQ(restored->exams()[0].code, QStringLiteral("A\"}{"));
}

TEST_F(OisControllerTest, CachedNumbersBeyondTheRangeAreMalformed) {
    // 1e300 fits no integer type. 3e9 minutes would fit 64 bits but is above the 32-bit limit of
    // 2147483647, so it is refused as well instead of being cut down.
    for (const char* record :
         {R"({"examSolution": {"termId": 1e300, "solutionId": 230, "name": "Final", "published": true}})",
          R"({"plannedMode": "program", "plannedAt": "2026-05-01T10:00:00", "plannedExams": [{"code": "P",
              "start": "2026-06-01T09:00:00", "minutes": 3e9}]})"})
        EXPECT_THROW(controller->restore(QJsonDocument::fromJson(record).object()), FormatException)
            << record;
}

TEST_F(OisControllerTest, RestoreRules) {
    const char* record =
        R"({"schedule": {"info": {"TC Kimlik No": "1", "Öğrenci No": 42}, "slots": [{"day": "SALI"}]},
        "exams": [{"code": "A", "entries": [["x", 1, null]]}], "plannedExams": [{"code": "P", "start": "2026-06-01T09:00:00"}],
        "triage": {"12": {"i": "huge", "t": "exam"}, "abc": {"i": "high"}}, "summaries": {"7": 5, "x": "y"}})";
    controller->restore(QJsonDocument::fromJson(record).object());
    ASSERT_TRUE(controller->schedule());
    // The identity number row is dropped on reading, and the number 42 becomes the text "42".
    EXPECT_EQ(controller->schedule()->info, (OisInfo{{QString::fromUtf8("Öğrenci No"), "42"}}));
    // Cells are turned into text one by one: 1 gives "1" and null gives an empty cell, so the
    // columns keep their places.
    EXPECT_EQ(controller->exams()[0].entries, (QList<QStringList>{{"x", "1", ""}}));
    EXPECT_TRUE(controller->plannedExams().isEmpty()); // no plannedMode
    // An unknown importance name falls back to low and a missing text to an empty one. The entry
    // "abc" is skipped because its key is not a message id; the same goes for "x" in the
    // summaries.
    EXPECT_EQ(controller->triages(),
              (QHash<qint64, OisTriage>{{12, {OisImportance::low, OisTag::exam, ""}}}));
    EXPECT_EQ(controller->summaries(), (QHash<qint64, QString>{{7, "5"}}));

    // "exams" is not an array: the restore stops after the timetable
    prefs.seed(OisController::cacheKey, QVariant());
    runTask(box->write(
        OisController::cacheKey,
        R"({"schedule": {"advisor": "Can"}, "exams": {}, "studentNo": "9", "summaries": {"1": "a"}})"));
    // Has to exist before loadFromBox(), or the line written there would be missed.
    zv::test::DebugCapture debug;
    OisClient otherClient;
    auto partial = make(otherClient);
    // Unlike restore(), this does not throw on a malformed record; it logs the kind of the
    // exception and returns. What was read before the bad value stays, and the student number and
    // summaries, read after it, remain empty.
    partial->loadFromBox();
    EXPECT_EQ(partial->schedule()->advisor, QStringLiteral("Can"));
    EXPECT_TRUE(partial->studentNo().isEmpty());
    EXPECT_TRUE(partial->summaries().isEmpty());
    EXPECT_TRUE(
        debug.lines().contains(QString::fromUtf8("OİS kaydı okunamadı, boş başlanıyor: FormatException")));
}

TEST_F(OisControllerTest, AnUnreadableCertificateAssetReachesTheLoginAsItIs) {
    const zv::test::TempDir empty;
    // The lambda copies the path, so it does not depend on the directory object when the client
    // calls it later.
    OisClient broken{
        OisClientConfig{portal.base(), [dir = empty.path()] { return oisTrustContext(dir); }, {}, {}}};
    auto login = make(broken);
    // The asset error passes through the controller unchanged, while portal errors end up in
    // error().
    EXPECT_THROW(runTask(login->loadCaptcha()), CertificateAssetError);
    // No portal message is shown for it, and the login is not left busy.
    EXPECT_EQ(login->error(), std::nullopt);
    EXPECT_FALSE(login->busy());
    // The anchors are loaded before the first connection, so a failure there means that no request
    // went out.
    EXPECT_TRUE(portal.requestsTo(QStringLiteral("/auth/login")).isEmpty());
}

// A wrong type is treated more strictly than an unknown name: the text "huge" falls back to low in
// RestoreRules, but a number, boolean, array or object makes the read fail. Null counts as a
// missing value and gives the default, as the last case shows.
TEST_F(OisControllerTest, ATriageNameOfAnotherTypeFailsTheRead) {
    for (const char* entry : {R"({"i": 3, "t": "exam"})", R"({"i": "high", "t": true})",
                              R"({"i": "high", "t": ["exam"]})", R"({"i": {}, "t": "exam"})"}) {
        const QString record = QStringLiteral(R"({"triage": {"12": %1}})").arg(QLatin1String(entry));
        EXPECT_THROW(controller->restore(QJsonDocument::fromJson(record.toUtf8()).object()), FormatException)
            << entry;
    }
    controller->restore(QJsonDocument::fromJson(R"({"triage": {"12": {"i": null, "t": "exam"}}})").object());
    EXPECT_EQ(controller->triages(),
              (QHash<qint64, OisTriage>{{12, {OisImportance::low, OisTag::exam, ""}}}));
}

TEST_F(OisControllerTest, DisconnectForgetsEverythingAndDeletesTheRecord) {
    connectOk();
    // The record must really be stored first; otherwise its absence at the end would prove
    // nothing.
    settleWrites();
    ASSERT_TRUE(prefs.contains(OisController::cacheKey));
    controller->disconnect();
    EXPECT_FALSE(controller->hasData());
    EXPECT_FALSE(controller->connected());
    EXPECT_TRUE(controller->studentNo().isEmpty());
    EXPECT_FALSE(client.hasSession());
    // The deletion is written later as well, just like a save.
    settleWrites();
    EXPECT_FALSE(prefs.contains(OisController::cacheKey));
}

TEST_F(OisControllerTest, DisconnectDuringARefreshLeavesNoRecord) {
    storePublishedSolution();
    std::unique_ptr<QHttpServerResponder> held;
    // Moving the responder out of the handler leaves the request open, which holds the refresh at
    // this point until the test answers.
    examService.route(QStringLiteral("/api/public/search-exam-solution/"),
                      [&](const zv::test::SeenRequest&, QHttpServerResponder& r) {
                          held = std::make_unique<QHttpServerResponder>(std::move(r));
                      });
    auto refresh = controller->refreshExamPlan(true);
    // Turns the event loop until the request has arrived, for at most 100 times 20 ms, about 2
    // seconds.
    for (int i = 0; i < 100 && !held; ++i)
        zv::test::settle(20ms);
    ASSERT_TRUE(held);
    controller->disconnect();
    // The late reply is a complete, valid plan with one course, so it would show up in the plan if
    // the refresh still applied it after the disconnect.
    zv::test::FakeHttpsServer::answer(*held, 200, R"({"solutionCourses": [{"courseId": 1, "courseCode": "X",
        "startDate": "2026-06-01T09:00:00"}]})",
                                      {}, "application/json");
    // The refresh must still run to its end, without an error and without leaving the controller
    // busy.
    runTask(std::move(refresh));
    settleWrites();
    EXPECT_FALSE(prefs.contains(OisController::cacheKey));
    EXPECT_TRUE(controller->plannedExams().isEmpty());
    EXPECT_FALSE(controller->plannedAt());
    EXPECT_FALSE(controller->examSolution());
    EXPECT_FALSE(controller->busy());
    EXPECT_FALSE(controller->error());
}

// The login's first sync overtaken by a disconnect: the login does not end
// as a success over data that is gone.
TEST_F(OisControllerTest, ALoginWhoseSyncADisconnectDroppedIsNoSuccess) {
    std::unique_ptr<QHttpServerResponder> held;
    // Stops the first sync at the exam results, when the login has already been accepted by the
    // portal.
    portal.route(QStringLiteral("/ogrenciler/belge/OgrSinavSonuc/ogrenci_no/2021"),
                 [&](const zv::test::SeenRequest&, QHttpServerResponder& r) {
                     held = std::make_unique<QHttpServerResponder>(std::move(r));
                 });
    ASSERT_TRUE(runTask(controller->loadCaptcha()).has_value());
    auto login = controller->connect("20210042", "s3cret", "dogru");
    // Waits up to 250 times 20 ms, about 5 seconds, because the login and other pages come before
    // the held request.
    for (int i = 0; i < 250 && !held; ++i)
        zv::test::settle(20ms);
    ASSERT_TRUE(held);
    controller->disconnect();
    // The held request gets no answer from the test, so the login has to end by itself after the
    // disconnect, and it must end with a text instead of nullopt.
    EXPECT_EQ(runTask(std::move(login)), ois_text::sessionExpired);
    EXPECT_FALSE(controller->connected());
    EXPECT_FALSE(controller->hasData());
    EXPECT_FALSE(controller->busy());
}

TEST_F(OisControllerTest, RefreshPolicy) {
    storePublishedSolution();
    // An empty reply is enough here: the test only looks at whether a request was sent.
    examService.json(QStringLiteral("/public/search-exam-solution/"), QJsonObject{});
    const QDateTime t0(QDate(2026, 5, 1), QTime(12, 0));
    const struct {
        const char* label;
        std::optional<QDateTime> plannedAt;
        bool force;
        bool expectRequest;
    } cases[] = {
        {"never refreshed", std::nullopt, false, true},
        {"2 h 59 min ago", t0.addSecs(-(2 * 3600 + 59 * 60)), false, false},
        {"3 h ago", t0.addSecs(-3 * 3600), false, true},
        {"in the future", t0.addSecs(3600), false, false},
        {"forced", t0.addSecs(-60), true, true},
    };
    controller->setClock([&] { return t0; });
    for (const auto& c : cases) {
        // Starts from the current state and changes plannedAt alone, so the student number and the
        // cached solution stay in place. A missing time is written as JSON null.
        QJsonObject map = controller->toJson();
        map.insert("plannedAt", c.plannedAt ? QJsonValue(c.plannedAt->toString(Qt::ISODate)) : QJsonValue());
        controller->restore(map);
        examService.clearRequests();
        runTask(controller->refreshExamPlan(c.force));
        EXPECT_EQ(!examService.requests().empty(), c.expectRequest) << c.label;
    }
    // no student number: nothing at all
    controller->disconnect();
    examService.clearRequests();
    runTask(controller->refreshExamPlan(true));
    EXPECT_TRUE(examService.requests().empty());
}

TEST_F(OisControllerTest, SearchFailureKeepsThePlanAndReportsTheStatus) {
    storePublishedSolution();
    examService.json(QStringLiteral("/public/search-exam-solution/"), QJsonObject{}, 500);
    runTask(controller->refreshExamPlan(true));
    EXPECT_EQ(controller->error(), QStringLiteral("Sınav programı alınamadı (HTTP 500)."));
    // A failed search does not count as a refresh. With no time set, the next unforced refresh is
    // due at once.
    EXPECT_FALSE(controller->plannedAt());
    EXPECT_FALSE(controller->busy());
}

TEST_F(OisControllerTest, WithoutABoxNothingIsStored) {
    // Compared with a snapshot and not with an empty list, since opening the box may already have
    // stored keys of its own.
    const QStringList before = prefs.keys();
    auto memoryOnly = make(client, false);
    memoryOnly->mergeExamResults({result("A", {{"1"}})});
    memoryOnly->save();
    settleWrites();
    EXPECT_EQ(prefs.keys(), before);
    EXPECT_EQ(box->read(OisController::cacheKey), std::nullopt);
    // Disconnecting would delete the record, so this path too has to cope with a null box.
    memoryOnly->disconnect();
    settleWrites();
    EXPECT_EQ(prefs.keys(), before);

    // The same steps with the box are seen by the same checks.
    controller->mergeExamResults({result("A", {{"1"}})});
    controller->save();
    settleWrites();
    EXPECT_TRUE(prefs.contains(OisController::cacheKey));
    EXPECT_NE(prefs.keys(), before);
    EXPECT_NE(box->read(OisController::cacheKey), std::nullopt);
}

TEST_F(OisControllerTest, MessageOperationsReportThroughTheController) {
    // Failures come back as an empty result with the text in error(), so callers need no exception
    // handling here.
    EXPECT_FALSE(runTask(controller->loadMessages()));
    EXPECT_EQ(controller->error(), ois_text::sessionExpired);
    connectOk();
    portal.setMessagePages({QJsonArray{zv::test::messageRow(5, "Vize")}}, 1);
    const auto messages = runTask(controller->loadMessages());
    ASSERT_TRUE(messages);
    EXPECT_EQ(messages->size(), 1);
    const auto detail = runTask(controller->openMessage(5));
    ASSERT_TRUE(detail);
    EXPECT_EQ(runTask(controller->downloadAttachment(detail->attachments[0].url)),
              zv::test::FakePortal::attachmentBytes);
    EXPECT_FALSE(runTask(controller->downloadAttachment("https://evil.test/x")));
    EXPECT_EQ(controller->error(), QString::fromUtf8("Bu bağlantı OİS dışına çıkıyor."));
    // A refused link sets the error but leaves the session alone; only an expired session ends the
    // connection.
    EXPECT_TRUE(controller->connected());
}
