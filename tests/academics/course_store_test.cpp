/*
 * Tests the course store and its repository against a local fake backend, in-memory preferences
 * and temporary folders. Most tests use one fixture: it prepares a user and default replies, and a
 * test then signs in, sets the server's answers and runs the store's tasks to their end. The
 * checks look at three places: the store's state and error text, the requests the fake recorded,
 * and the files and preferences left behind. Replies queued with enqueue serve once, ahead of the
 * standing route, which is how single failures are staged.
 */
#include "academics/analysis_result.h"
#include "academics/course_store.h"
#include "core/errors/app_error.h"
#include "platform/backend/backend_client.h"
#include "platform/prefs/memory_preferences_store.h"
#include "portal/ois_controller.h"
#include "support/backend/fake_backend.h"
#include "support/backend/memory_session_storage.h"
#include "support/backend/signed_in_backend.h"
#include "support/debug_capture.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

const QString kRows = QStringLiteral("/rest/v1/course_data");
const QString kFiles = QStringLiteral("/rest/v1/course_files");
const QString kAnalyses = QStringLiteral("/rest/v1/course_analyses");

// Builds a course row as the server sends it. A null `name` stands for a course without one, and
// `manual` marks a course the user added.
QJsonObject courseRow(const QString& code, const QJsonValue& name, bool manual, const QString& notes = {},
                      int absence = 0) {
    return QJsonObject{{"course_code", code},
                       {"course_name", name},
                       {"manual", manual},
                       {"notes", notes},
                       {"absence", absence}};
}

// The members depend on each other in the order they are declared: the client uses the fake's
// address and the session, and the store uses the client, the preferences and the PDF folder.
// Destruction runs the other way round, so the store goes before what it points to.
class CourseStoreTest : public ::testing::Test {
protected:
    // Leaves the client signed out, since some tests need that state. Course rows have no default
    // GET reply: a test that refreshes provides them with serveRows.
    void SetUp() override {
        ASSERT_TRUE(fake.isListening());
        runTask(client.initialize());
        userId = fake.addUser(QStringLiteral("ogrenci@test.local"), QStringLiteral("parola-123"));
        fake.route("GET", kFiles, [](const RecordedRequest&) { return FakeReply::json(QJsonArray{}); });
        fake.route("GET", kAnalyses, [](const RecordedRequest&) { return FakeReply::json(QJsonArray{}); });
        // An empty 201 is enough for a course row to count as written.
        fake.route("POST", kRows, [](const RecordedRequest&) { return FakeReply::empty(201); });
    }
    void signIn() {
        runTask(
            client.signInWithPassword(QStringLiteral("ogrenci@test.local"), QStringLiteral("parola-123")));
    }
    // A later call replaces the earlier rows, which is how tests change the server's list midway.
    void serveRows(QJsonArray rows) {
        fake.route("GET", kRows, [rows](const RecordedRequest&) { return FakeReply::json(rows); });
    }
    // Counts the recorded writes of course rows, failed ones included; tests compare it with an
    // earlier value.
    int upserts() const { return int(fake.requestsTo("POST", kRows).size()); }
    QString pdfPath(const QString& name) const { return pdfDir.file(name); }
    QString writePdf(const QString& name, qint64 size) const {
        QFile f(source.file(name));
        f.open(QIODevice::WriteOnly);
        // resize gives the file its exact length without writing content, so even a file at the
        // size limit is made quickly.
        f.resize(size);
        return f.fileName();
    }

    FakeBackend fake;
    MemorySessionStorage session;
    BackendClient client{fake.config(), &session};
    MemoryPreferencesStore prefs;
    TempDir pdfDir;
    TempDir source;
    CourseStore store{CourseRepository(&client), &prefs, pdfDir.path()};
    QString userId;
};

} // namespace

// Checks which user text each backend failure becomes, and that the checks run in the right order.
// The row-level security error naming course_files carries the permission code 42501, yet must
// give the set-up text: a course table's name in the message outranks the code.
TEST(CourseErrors, MapInTheirOrder) {
    const QString setUp =
        QStringLiteral("Derslerim sunucuda kurulu değil: docs/supabase-derslerim.sql çalıştırılmalı.");
    const QString noRight =
        QStringLiteral("Bu işlem için yetkin yok (PDF senkronu şimdilik sadece adminlere açık).");
    const QString adminsOnly = QStringLiteral("PDF senkronu şimdilik sadece adminlere açık.");
    const QString tooBig = QStringLiteral("PDF çok büyük (en fazla 20 MB).");
    // Some pairs reach one text by two ways: a storage error counts as "admins only" by status 403
    // or by the word "policy" with status 400, and as "too big" by status 413 or by its message.
    const struct {
        const char* name;
        std::exception_ptr failure;
        QString text; // empty: passed on unchanged
    } cases[] = {
        {"missing table", std::make_exception_ptr(PostgrestError("relation x", 404, "42P01", {}, {})), setUp},
        {"names a course table",
         std::make_exception_ptr(PostgrestError("in course_data", 400, "23502", {}, {})), setUp},
        {"rls naming course_files",
         std::make_exception_ptr(PostgrestError(
             "new row violates row-level security policy for table \"course_files\"", 403, "42501", {}, {})),
         setUp},
        {"permission code",
         std::make_exception_ptr(PostgrestError("permission denied", 403, "42501", {}, {})), noRight},
        {"rls message",
         std::make_exception_ptr(PostgrestError("violates row-level security", 403, "", {}, {})), noRight},
        {"other REST message", std::make_exception_ptr(PostgrestError("boom", 500, "XX000", {}, {})),
         QStringLiteral("boom")},
        {"storage 403", std::make_exception_ptr(StorageError("Unauthorized", 403)), adminsOnly},
        {"storage policy", std::make_exception_ptr(StorageError("violates policy", 400)), adminsOnly},
        {"storage 413", std::make_exception_ptr(StorageError("Payload too large", 413)), tooBig},
        {"storage size text",
         std::make_exception_ptr(StorageError("The object exceeded the maximum allowed size", 400)), tooBig},
        {"storage other", std::make_exception_ptr(StorageError("The resource already exists", 409)),
         QStringLiteral("Dosya işlemi başarısız: The resource already exists")},
        {"network", std::make_exception_ptr(BackendNetworkError("connection refused")),
         QStringLiteral("İnternet bağlantısı yok.")},
        {"app error", std::make_exception_ptr(AppError("Önce giriş yapmalısın.")), QString()},
        {"other", std::make_exception_ptr(std::runtime_error("x")), QString()},
    };
    for (const auto& c : cases) {
        const std::exception_ptr mapped = mapCourseBackendError(c.failure);
        if (c.text.isEmpty()) {
            // Equal exception_ptr values refer to the same exception object, so this proves the
            // error was passed on and not rebuilt.
            EXPECT_EQ(mapped, c.failure) << c.name;
            continue;
        }
        try {
            std::rethrow_exception(mapped);
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), c.text) << c.name;
        } catch (...) {
            // Without this branch an exception of another type would end the whole test and hide
            // the remaining cases.
            ADD_FAILURE() << c.name << ": not an AppError";
        }
    }
}

// The pattern fixes the version digit to 4 and the variant digit to 8, 9, a or b, both in lower
// case. A repeated id would leave the set smaller than 2000.
TEST(CourseIds, UuidV4HasItsFormAndDoesNotRepeat) {
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString id = uuidV4();
        ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000);
}

TEST_F(CourseStoreTest, MergedListPutsThePortalFirstAndSortsByCodeUnits) {
    signIn();
    // XYZ9 is neither manual nor in the timetable, so it must not be listed although it has a row.
    serveRows({courseRow("BIL101", "Manuel adı", true), courseRow("ABC2", QJsonValue(), true),
               courseRow("XYZ9", "Sadece not", false), courseRow("a1", "küçük", true),
               courseRow("Z1", "Z", true), courseRow("ABC10", "On", true)});
    runTask(store.refresh());
    ASSERT_FALSE(store.error()) << store.errorText().toStdString();
    // BIL101 appears twice and its last entry must win; the entry without a code must be dropped.
    const QList<TimetableCourse> timetable{{"BIL101", "Eski ad", "Hoca A", "3"},
                                           {"", "Kodsuz", "", ""},
                                           {"BIL101", "Programlama", "Hoca B", "4"}};
    const auto entries = courseEntries(store, timetable);
    QStringList codes;
    for (const auto& e : entries)
        codes << e.code;
    // Code-unit order puts ABC10 before ABC2, because '1' sorts before '2', and the lower-case a1
    // after Z1.
    EXPECT_EQ(codes, QStringList({"ABC10", "ABC2", "BIL101", "Z1", "a1"}));
    const CourseEntry& bil = entries[2];
    // The row says manual, but a course in the timetable counts as the portal's and takes its
    // name, teacher and credit from there.
    EXPECT_FALSE(bil.manual);
    EXPECT_EQ(bil.name, QStringLiteral("Programlama"));
    EXPECT_EQ(bil.teacher, QStringLiteral("Hoca B"));
    EXPECT_EQ(bil.credit, QStringLiteral("4"));
    EXPECT_EQ(entries[1].name, QStringLiteral("ABC2")); // no name: the code stands in
    EXPECT_TRUE(entries[1].manual);
    // Without a timetable the manual rows stand alone.
    EXPECT_EQ(courseEntries(store, std::nullopt).size(), 5);

    // The portal controller's timetable gives the same list; the pickers read it as items.
    OisClient portal;
    OisController controller(portal, nullptr);
    // Restores a saved timetable with the same BIL101 pair and an added FIZ101, which has no
    // course row and must still appear.
    controller.restore(QJsonDocument::fromJson(R"({"schedule": {"courses": [
        {"code": "BIL101", "name": "Eski ad", "teacher": "Hoca A", "credit": "3"},
        {"code": "", "name": "Kodsuz"},
        {"code": "BIL101", "name": "Programlama", "teacher": "Hoca B", "credit": "4"},
        {"code": "FIZ101", "name": "Fizik", "teacher": "Hoca C", "credit": "5"}]}})")
                           .object());
    ASSERT_TRUE(controller.schedule());
    const auto fromPortal = courseEntries(store, controller.schedule());
    QStringList portalCodes;
    for (const auto& e : fromPortal)
        portalCodes << e.code;
    EXPECT_EQ(portalCodes, QStringList({"ABC10", "ABC2", "BIL101", "FIZ101", "Z1", "a1"}));
    EXPECT_EQ(fromPortal[2].teacher, QStringLiteral("Hoca B"));
    const QVariantList items = store.courseEntryItems(&controller);
    ASSERT_EQ(items.size(), 6);
    // Index 3 is FIZ101, after ABC10, ABC2 and BIL101.
    EXPECT_EQ(items[3].toMap().value("name").toString(), QStringLiteral("Fizik"));
    EXPECT_FALSE(items[3].toMap().value("manual").toBool());
    // Without a controller there is no timetable, so the five manual courses remain.
    EXPECT_EQ(store.courseEntryItems(nullptr).size(), 5);
}

// A refresh that fails must leave the store as it was, first when nobody is signed in and then
// when one of the lists cannot be read.
TEST_F(CourseStoreTest, RefreshFailuresApplyNothing) {
    serveRows({courseRow("MAT101", "Matematik", true)});
    runTask(store.refresh());
    EXPECT_EQ(store.error(), QStringLiteral("Önce giriş yapmalısın."));
    EXPECT_TRUE(store.courses().isEmpty());
    EXPECT_FALSE(store.loaded());

    signIn();
    // The course rows are valid here but the file row has no name. MAT101 must not appear either:
    // the lists are applied together or not at all.
    fake.route("GET", kFiles, [](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{QJsonObject{{"id", "x"}, {"course_code", "MAT101"}}}); // no name
    });
    runTask(store.refresh());
    EXPECT_EQ(store.error(), QStringLiteral("Derslerim yüklenemedi."));
    EXPECT_TRUE(store.courses().isEmpty());
    // The loading flag has to drop after a failure too, or the screen would wait for ever.
    EXPECT_FALSE(store.loading());
}

TEST_F(CourseStoreTest, AddCourseNormalisesAndKeepsNotesAndAbsence) {
    signIn();
    // The row exists with notes and four absences but is not manual, as for a course known from
    // the timetable.
    serveRows({courseRow("BIL101", QJsonValue(), false, "eski not", 4)});
    runTask(store.refresh());
    // The code is trimmed and put in upper case, so "  bil101 " finds the existing BIL101 row; the
    // name is just trimmed.
    EXPECT_TRUE(runTask(store.addCourse(QStringLiteral("  bil101 "), QStringLiteral(" Programlama "))));
    const CourseData row = store.courseData(QStringLiteral("BIL101"));
    EXPECT_TRUE(row.manual);
    EXPECT_EQ(row.name, QStringLiteral("Programlama"));
    EXPECT_EQ(row.notes, QStringLiteral("eski not"));
    EXPECT_EQ(row.absence, 4);
    const QJsonObject sent = fake.lastRequestTo("POST", kRows).json().toObject();
    EXPECT_EQ(sent.value("course_code").toString(), QStringLiteral("BIL101"));
    EXPECT_EQ(sent.value("user_id").toString(), userId);
    // With this preference PostgREST updates the row that has the same key instead of reporting a
    // conflict.
    EXPECT_TRUE(fake.lastRequestTo("POST", kRows).header("prefer").contains("resolution=merge-duplicates"));

    // A code of blanks is empty after trimming; it is refused before any request goes out.
    const int before = upserts();
    EXPECT_FALSE(runTask(store.addCourse(QStringLiteral("  "), QStringLiteral("Ad"))));
    EXPECT_EQ(upserts(), before);
}

TEST_F(CourseStoreTest, AbsenceStaysInRangeAndAFailedWriteRestoresIt) {
    signIn();
    const QString code = QStringLiteral("FIZ101");
    // Nothing is stored for this course yet, so the count starts at 0 and must not go below it.
    runTask(store.changeAbsence(code, -1));
    EXPECT_EQ(store.courseData(code).absence, 0);
    for (int i = 0; i < 2; ++i)
        runTask(store.changeAbsence(code, +1));
    EXPECT_EQ(store.courseData(code).absence, 2);

    // Queued for one write: the next change fails, and later ones get the normal reply again.
    fake.enqueue("POST", kRows, FakeReply::restError(500, "XX000", "sunucu hatası"));
    // Holds the count seen at the latest notification, so the final value shows that the store
    // announced the change after restoring the old count.
    int seenDuringNotify = -1;
    auto connection = QObject::connect(&store, &CourseStore::changed,
                                       [&] { seenDuringNotify = store.courseData(code).absence; });
    runTask(store.changeAbsence(code, +1));
    QObject::disconnect(connection);
    EXPECT_EQ(store.courseData(code).absence, 2);
    EXPECT_EQ(seenDuringNotify, 2); // the screens redraw with the old count and the error
    EXPECT_EQ(store.error(), QStringLiteral("sunucu hatası"));

    // Each pair is a limit and a step beyond it. From 2 the first change adds 498 to reach 500,
    // and +1 leaves it there; the second takes 500 away, and -1 leaves it at 0.
    QList<std::pair<int, int>> clamp{{500, 1}, {0, -1}};
    for (const auto& [from, delta] : clamp) {
        runTask(store.changeAbsence(code, from - store.courseData(code).absence));
        runTask(store.changeAbsence(code, delta));
        EXPECT_EQ(store.courseData(code).absence, from);
    }
}

TEST_F(CourseStoreTest, NotesAreSavedOnceAfterTheLastKeystroke) {
    signIn();
    const QString code = QStringLiteral("MAT101");
    const int before = upserts();
    // Five edits 200 ms apart take about a second. That no write happens in that time shows that
    // each edit restarts the delay.
    for (const char* text : {"a", "ab", "abc", "abcd", "abcde"}) {
        store.updateNotes(code, QString::fromLatin1(text));
        settle(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(upserts(), before);
    ASSERT_TRUE(fake.waitForRequests("POST", kRows, before + 1, std::chrono::seconds(3)));
    // The extra second would reveal a second write from one of the earlier edits.
    settle(std::chrono::milliseconds(1000));
    EXPECT_EQ(upserts(), before + 1);
    EXPECT_EQ(fake.lastRequestTo("POST", kRows).json().toObject().value("notes").toString(),
              QStringLiteral("abcde"));
    EXPECT_TRUE(store.pendingNotes().isEmpty());

    // A flush right after typing writes at once, and the timer writes nothing more.
    store.updateNotes(code, QStringLiteral("son"));
    // The flush must also stop the timer, or the same text would be written twice; the wait below
    // gives a left-over timer time to fire.
    runTask(store.flushNotes(code));
    EXPECT_EQ(upserts(), before + 2);
    EXPECT_FALSE(store.hasNoteTimer(code));
    settle(std::chrono::milliseconds(1100));
    EXPECT_EQ(upserts(), before + 2);
}

TEST_F(CourseStoreTest, ARefreshDoesNotUndoNotesThatAreStillBeingSaved) {
    signIn();
    const QString code = QStringLiteral("MAT101");
    serveRows({courseRow(code, "Matematik", true, "sunucudaki eski not")});
    // The edit is waiting for its timer when the refresh brings the older note from the server.
    store.updateNotes(code, QStringLiteral("yeni not"));
    runTask(store.refresh());
    EXPECT_EQ(store.courseData(code).notes, QStringLiteral("yeni not"));
    // Just the notes are held back: the rest of the row comes from the server.
    EXPECT_EQ(store.courseData(code).name, QStringLiteral("Matematik"));

    // A failed save keeps the edit pending; the next one writes it.
    fake.enqueue("POST", kRows, FakeReply::restError(500, "XX000", "geçici"));
    runTask(store.flushNotes(code));
    EXPECT_EQ(store.error(), QStringLiteral("geçici"));
    EXPECT_EQ(store.pendingNotes().value(code), QStringLiteral("yeni not"));
    // A second refresh after the failed save checks that the edit is still protected, and not just
    // until the first attempt.
    runTask(store.refresh());
    EXPECT_EQ(store.courseData(code).notes, QStringLiteral("yeni not"));
    runTask(store.flushNotes(code));
    EXPECT_EQ(fake.lastRequestTo("POST", kRows).json().toObject().value("notes").toString(),
              QStringLiteral("yeni not"));
    EXPECT_TRUE(store.pendingNotes().isEmpty());

    // After sign-out the pending timer finds nothing to write.
    store.updateNotes(code, QStringLiteral("çıkıştan önce"));
    // Clearing at sign-out drops the pending edit as well, so it cannot be written later under
    // another account.
    store.clearCloudData();
    const int before = upserts();
    settle(std::chrono::milliseconds(1100));
    EXPECT_EQ(upserts(), before);
}

// Runs without signing in, because PDFs kept on the device need no account. The limit is
// inclusive: a file of exactly maxPdfBytes is accepted and one byte more is refused.
TEST_F(CourseStoreTest, DevicePdfsRespectTheSizeLimitAndTheStoredList) {
    const QString exact = writePdf(QStringLiteral("tam.pdf"), CourseStore::maxPdfBytes);
    const QString over = writePdf(QStringLiteral("fazla.pdf"), CourseStore::maxPdfBytes + 1);

    const auto requestsBefore = fake.requests().size();
    // The last argument chooses between the cloud (true) and the device (false); the size is
    // checked before either path does anything.
    runTask(store.addPdf(QStringLiteral("FIZ101"), over, QStringLiteral("fazla.pdf"), true));
    EXPECT_EQ(store.error(), QStringLiteral("PDF çok büyük (en fazla 20 MB)."));
    runTask(store.addPdf(QStringLiteral("FIZ101"), over, QStringLiteral("fazla.pdf"), false));
    EXPECT_EQ(store.error(), QStringLiteral("PDF çok büyük (en fazla 20 MB)."));
    // A refused file leaves no copy in the folder and causes no request.
    EXPECT_TRUE(QDir(pdfDir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(fake.requests().size(), requestsBefore);

    // Two adds under way together both end up in the list and the preference.
    auto first = store.addPdf(QStringLiteral("FIZ101"), exact, QStringLiteral("tam.pdf"), false);
    auto second = store.addPdf(QStringLiteral("FIZ101"), exact, QStringLiteral("ikinci.pdf"), false);
    // A QCoro task starts running when it is called, so both adds are already under way before the
    // first is waited for. An add that wrote back a list it had read earlier would lose the other
    // one.
    runTask(std::move(first));
    runTask(std::move(second));
    runTask(prefs.flush());
    EXPECT_FALSE(store.error());
    ASSERT_EQ(store.deviceFiles().size(), 2);
    EXPECT_EQ(store.deviceFiles()[0].size, CourseStore::maxPdfBytes);
    // The same source file added twice still gets two ids, and with them two separate copies.
    EXPECT_NE(store.deviceFiles()[0].id, store.deviceFiles()[1].id);
    EXPECT_TRUE(QFile::exists(*store.deviceFiles()[0].localPath));
    const auto stored = CourseStore::decodeLocalFiles(*prefs.getString(CourseStore::localFilesKey));
    EXPECT_EQ(stored.size(), 2);
    // Fixes the field order of the stored text: "id" comes first, whereas a QJsonObject would sort
    // "code" ahead of it.
    EXPECT_TRUE(prefs.getString(CourseStore::localFilesKey)->startsWith(QStringLiteral("[{\"id\":")));

    // Device files survive the sign-out clearing and a restart.
    store.clearCloudData();
    EXPECT_EQ(store.filesOf(QStringLiteral("FIZ101")).size(), 2);
    // A second store over the same preferences and folder plays the restarted application.
    CourseStore again(CourseRepository(&client), &prefs, pdfDir.path());
    EXPECT_EQ(again.deviceFiles(), store.deviceFiles());

    // Copied because deletePdf removes the entry from the list, and its path is still needed
    // afterwards.
    const CourseFile gone = store.deviceFiles()[0];
    runTask(store.deletePdf(gone));
    EXPECT_FALSE(QFile::exists(*gone.localPath));
    EXPECT_EQ(store.deviceFiles().size(), 1);
}

TEST(CourseStoreRecords, DeviceFileSizeBeyondTheRangeReadsAsUnknown) {
    const auto files = CourseStore::decodeLocalFiles(
        QStringLiteral(R"([{"id":"1","code":"FIZ101","name":"a.pdf","size":1e300},
                          {"id":"2","code":"FIZ101","name":"b.pdf","size":-1e19},
                          {"id":"3","code":"FIZ101","name":"c.pdf","size":2048.7}])"));
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].size, std::nullopt);
    EXPECT_EQ(files[1].size, std::nullopt);
    EXPECT_EQ(files[2].size, 2048);
}

// Absences beyond the range read as 0; a size that is missing or beyond it is unknown.
TEST(CourseStoreRecords, NumbersOfBackendRowsBeyondTheRange) {
    // One JSON value is read both as a file's size and as a course's absence count, with the
    // result expected for each.
    struct Case {
        QJsonValue value;
        std::optional<qint64> size;
        int absence;
    };
    // 1e10 separates the two readings: it fits the 64-bit size but not the int used for absences,
    // which becomes 0. 12.9 is cut to 12 in both.
    const Case cases[] = {
        {1e300, std::nullopt, 0},
        {-1e19, std::nullopt, 0},
        {1e10, 10000000000, 0},
        {12.9, 12, 12},
        {QJsonValue::Null, std::nullopt, 0},
        {QJsonValue::Undefined, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        // Inserting an undefined value into a QJsonObject leaves the key out, so the last case is
        // a row without the field.
        const CourseData data =
            CourseRepository::courseDataFromRow(QJsonObject{{"course_code", "FIZ101"}, {"absence", c.value}});
        EXPECT_EQ(data.absence, c.absence) << c.value.toDouble();
        const CourseFile file = CourseRepository::courseFileFromRow(
            QJsonObject{{"id", "f1"}, {"course_code", "FIZ101"}, {"name", "a.pdf"}, {"size_bytes", c.value}});
        EXPECT_EQ(file.size, c.size) << c.value.toDouble();
    }
}

TEST_F(CourseStoreTest, AnUnreadableDeviceListIsKeptAsideOnce) {
    // The entry has no name, and that makes the whole list unreadable.
    const QString damaged = QStringLiteral(R"([{"id":"1","code":"FIZ101","size":10}])");
    prefs.seed(CourseStore::localFilesKey, damaged);
    DebugCapture debug;
    CourseStore loaded(CourseRepository(&client), &prefs, pdfDir.path());
    // The store starts with an empty list and a debug line instead of failing.
    EXPECT_TRUE(loaded.deviceFiles().isEmpty());
    EXPECT_TRUE(debug.containsPrefix(QStringLiteral("Yerel PDF listesi okunamadı: ")));

    runTask(loaded.addPdf(QStringLiteral("FIZ101"), writePdf("a.pdf", 10), QStringLiteral("a.pdf"), false));
    runTask(prefs.flush());
    // The first new list would overwrite the damaged text, so that text must be stored under the
    // ".yedek" key, unchanged.
    EXPECT_EQ(prefs.getString(CourseStore::localFilesKey + ".yedek"), damaged);
    EXPECT_EQ(CourseStore::decodeLocalFiles(*prefs.getString(CourseStore::localFilesKey)).size(), 1);
}

TEST_F(CourseStoreTest, AnUnreadableDeviceListIsNotReplacedBeforeItsCopyIsStored) {
    const QString damaged = QStringLiteral(R"([{"id":"1","code":"FIZ101","size":10}])");
    prefs.seed(CourseStore::localFilesKey, damaged);
    CourseStore loaded(CourseRepository(&client), &prefs, pdfDir.path());
    // Makes writing the copy fail while the list's own key stays writable, so just the order of
    // the two writes protects the damaged text.
    prefs.failWrite = [](const QString& key) { return key == CourseStore::localFilesKey + ".yedek"; };
    runTask(loaded.addPdf(QStringLiteral("FIZ101"), writePdf("a.pdf", 10), QStringLiteral("a.pdf"), false));
    runTask(prefs.flush());
    test::settle();
    // The damaged text is still in place and the user is told that the new list was not saved.
    EXPECT_EQ(prefs.getString(CourseStore::localFilesKey), damaged);
    EXPECT_EQ(loaded.error(), unsavedOverUnreadableText);
    prefs.failWrite = {};
    // With writes working again, the next add stores the copy and then a list of two: a.pdf had
    // stayed in memory and is saved along with b.pdf.
    runTask(loaded.addPdf(QStringLiteral("FIZ101"), writePdf("b.pdf", 10), QStringLiteral("b.pdf"), false));
    runTask(prefs.flush());
    test::settle();
    EXPECT_EQ(prefs.getString(CourseStore::localFilesKey + ".yedek"), damaged);
    EXPECT_EQ(CourseStore::decodeLocalFiles(*prefs.getString(CourseStore::localFilesKey)).size(), 2);
}

TEST_F(CourseStoreTest, StoredPathsNeverLeadOutsideThePdfFolder) {
    TempDir elsewhere;
    // A file outside the PDF folder; the stored list names it both through an id with "../" and
    // through its localPath.
    const QString victim = elsewhere.write(QStringLiteral("ödev.pdf"), "önemli");
    const QString inside = pdfDir.write(QStringLiteral("111.pdf"), "kopya");
    const QString list =
        QStringLiteral(R"([{"id":"111","code":"A","name":"a","size":5,"localPath":"%1"},)"
                       R"({"id":"../../ödev","code":"A","name":"b","size":6,"localPath":"%2"}])")
            .arg(inside, victim);
    prefs.seed(CourseStore::localFilesKey, list);
    CourseStore loaded(CourseRepository(&client), &prefs, pdfDir.path());
    // The odd entry is still loaded; what counts is that deleting it does not reach the file.
    ASSERT_EQ(loaded.deviceFiles().size(), 2);
    runTask(loaded.deletePdf(loaded.deviceFiles()[1]));
    EXPECT_TRUE(QFile::exists(victim));
    // The counterpart: a path inside the folder is deleted as usual, so the check does not simply
    // block all deletes.
    runTask(loaded.deletePdf(loaded.deviceFiles()[0]));
    EXPECT_FALSE(QFile::exists(inside));

    // A cloud id that is no UUID never names a cache file.
    CourseFile odd{QStringLiteral("../x"), "A", "x", 3, true, QStringLiteral("u/x.pdf"), std::nullopt, {}};
    EXPECT_EQ(runTask(loaded.openPdf(odd)), std::nullopt);
    EXPECT_TRUE(loaded.error().has_value());
    // The request list shows that the id was refused before any download started.
    EXPECT_TRUE(fake.requestsTo("GET", "/storage/v1/object/course-pdfs/u/x.pdf").isEmpty());
}

TEST_F(CourseStoreTest, CloudPdfsUploadCacheAndCleanUp) {
    signIn();
    const QString bucketPrefix = QStringLiteral("/storage/v1/object/course-pdfs/*");
    // Plays the storage bucket: uploads add to it by request path, downloads read from it and
    // deletes remove from it, so its content shows what the server would hold.
    QHash<QString, QByteArray> objects;
    fake.route("POST", bucketPrefix, [&](const RecordedRequest& r) {
        objects.insert(r.path, r.body);
        return FakeReply::json(QJsonObject{{"Key", r.path}});
    });
    fake.route("GET", bucketPrefix, [&](const RecordedRequest& r) {
        return objects.contains(r.path) ? FakeReply::text(objects.value(r.path), 200, "application/pdf")
                                        : FakeReply::json(QJsonObject{{"message", "not found"}}, 404);
    });
    // A delete names its objects in the body's "prefixes" list, relative to the bucket, so the
    // bucket's path is put in front to find the map's key.
    fake.route("DELETE", QStringLiteral("/storage/v1/object/course-pdfs"), [&](const RecordedRequest& r) {
        for (const auto& p : r.json().toObject().value("prefixes").toArray())
            objects.remove(QStringLiteral("/storage/v1/object/course-pdfs/") + p.toString());
        return FakeReply::json(QJsonArray{});
    });
    const QString pdf = writePdf(QStringLiteral("notlar.pdf"), 1000);

    // A row that cannot be stored takes its object with it.
    fake.enqueue(
        "POST", kFiles,
        FakeReply::restError(403, "42501", "new row violates row-level security policy for table \"x\""));
    // The upload succeeds and the row is then refused. The store must delete the object again, or
    // it would remain in the bucket with no row pointing to it.
    runTask(store.addPdf(QStringLiteral("FIZ101"), pdf, QStringLiteral("notlar.pdf"), true));
    EXPECT_EQ(store.error(),
              QStringLiteral("Bu işlem için yetkin yok (PDF senkronu şimdilik sadece adminlere açık)."));
    EXPECT_TRUE(objects.isEmpty());
    EXPECT_TRUE(store.cloudFiles().isEmpty());

    // From here on the server accepts the row and returns it with a creation time, as the database
    // would.
    fake.route("POST", kFiles, [](const RecordedRequest& r) {
        QJsonObject row = r.json().toObject();
        row.insert("created_at", "2026-11-02T10:00:00+00:00");
        return FakeReply::json(row, 201);
    });
    runTask(store.addPdf(QStringLiteral("FIZ101"), pdf, QStringLiteral("notlar.pdf"), true));
    ASSERT_EQ(store.cloudFiles().size(), 1);
    const CourseFile file = store.cloudFiles()[0];
    EXPECT_EQ(file.size, 1000);
    EXPECT_EQ(*file.storagePath, userId + "/" + file.id + ".pdf");
    const QJsonObject row = fake.lastRequestTo("POST", kFiles).json().toObject();
    // A SHA-256 digest written in hexadecimal has 64 characters.
    EXPECT_EQ(row.value("sha256").toString().size(), 64);
    const RecordedRequest stored = fake.lastRequestTo("POST", bucketPrefix);
    EXPECT_EQ(stored.header("cache-control"), "max-age=3600");
    // Asks the storage not to overwrite an object that already has this name.
    EXPECT_EQ(stored.header("x-upsert"), "false");
    EXPECT_EQ(stored.header("content-type"), "application/pdf");

    // Downloaded once, then served from the cache while the length matches.
    const QString objectPath = QStringLiteral("/storage/v1/object/course-pdfs/") + *file.storagePath;
    const auto path = runTask(store.openPdf(file));
    ASSERT_TRUE(path);
    // The second open must cause no request, as the count below shows.
    runTask(store.openPdf(file));
    EXPECT_EQ(fake.requestsTo("GET", objectPath).size(), 1);
    QFile cached(*path);
    // One added byte makes the cached copy 1001 bytes long against the row's 1000, so the next
    // open must download it again and replace it.
    ASSERT_TRUE(cached.open(QIODevice::Append));
    cached.write("x");
    cached.close();
    runTask(store.openPdf(file));
    EXPECT_EQ(fake.requestsTo("GET", objectPath).size(), 2);
    EXPECT_EQ(QFileInfo(*path).size(), 1000);

    // A delete that the server filters away (the row is still there) is no success.
    fake.enqueue("DELETE", kFiles, FakeReply::json(QJsonArray{}));
    // An empty reply to a delete has two possible meanings, so the store looks the row up. Here it
    // is still there, which means the right is missing, and both the list and the cached copy
    // stay.
    fake.enqueue("GET", kFiles, FakeReply::json(QJsonArray{QJsonObject{{"id", file.id}}}));
    runTask(store.deletePdf(file));
    EXPECT_EQ(store.error(),
              QStringLiteral("Bu işlem için yetkin yok (PDF senkronu şimdilik sadece adminlere açık)."));
    EXPECT_EQ(store.cloudFiles().size(), 1);
    EXPECT_TRUE(QFile::exists(*path));

    // A reply that contains the row proves the delete; the entry, the object and the cached copy
    // then all go.
    fake.enqueue("DELETE", kFiles, FakeReply::json(QJsonArray{QJsonObject{{"id", file.id}}}));
    runTask(store.deletePdf(file));
    EXPECT_FALSE(store.error());
    EXPECT_TRUE(store.cloudFiles().isEmpty());
    EXPECT_TRUE(objects.isEmpty());
    EXPECT_FALSE(QFile::exists(*path));
}

// A body cut short (or grown) on the way is no PDF: nothing lands in the
// cache, and the user hears that it came incomplete.
TEST_F(CourseStoreTest, ADownloadOfAnotherLengthThanTheRowsSizeIsRefused) {
    signIn();
    // The record is built by hand and is not in the store's list: openPdf works from what it is
    // given.
    CourseFile file;
    file.id = uuidV4();
    file.code = QStringLiteral("FIZ101");
    file.name = QStringLiteral("notlar.pdf");
    file.size = 1000;
    file.cloud = true;
    file.storagePath = userId + "/" + file.id + ".pdf";
    const QString objectPath = QStringLiteral("/storage/v1/object/course-pdfs/") + *file.storagePath;
    const QString cachePath = QDir(pdfDir.path()).filePath(file.id + ".pdf");
    // Too short, empty and one byte too long; each must differ from the row's 1000 bytes and be
    // refused.
    for (const int length : {600, 0, 1001}) {
        SCOPED_TRACE(length);
        fake.route("GET", objectPath, [length](const RecordedRequest&) {
            return FakeReply::text(QByteArray(length, 'p'), 200, "application/pdf");
        });
        EXPECT_EQ(runTask(store.openPdf(file)), std::nullopt);
        EXPECT_EQ(store.error(), QStringLiteral("PDF eksik indirildi; yeniden indirebilirsin."));
        EXPECT_FALSE(QFile::exists(cachePath)) << "no partial copy is kept";
    }
    fake.route("GET", objectPath, [](const RecordedRequest&) {
        return FakeReply::text(QByteArray(1000, 'p'), 200, "application/pdf");
    });
    const auto path = runTask(store.openPdf(file));
    ASSERT_TRUE(path);
    // A successful open also clears the error left by the refused ones.
    EXPECT_FALSE(store.error());
    EXPECT_EQ(QFileInfo(*path).size(), 1000);

    // A row stored without its size is not refused for it, and its copy serves later.
    file.size.reset();
    // The earlier copy is removed, or the open below could be served from the cache without a
    // download.
    QFile::remove(cachePath);
    fake.route("GET", objectPath, [](const RecordedRequest&) {
        return FakeReply::text(QByteArray(700, 'p'), 200, "application/pdf");
    });
    const qsizetype before = fake.requestsTo("GET", objectPath).size();
    const auto unsized = runTask(store.openPdf(file));
    ASSERT_TRUE(unsized);
    EXPECT_FALSE(store.error());
    EXPECT_EQ(QFileInfo(*unsized).size(), 700);
    // With no size to compare, the existing copy is accepted: two opens together cause one
    // request.
    EXPECT_EQ(runTask(store.openPdf(file)), unsized);
    EXPECT_EQ(fake.requestsTo("GET", objectPath).size(), before + 1);
}

// Another device removed the row first: this one forgets it (and a PDF's cached copy),
// reloads and says what happened, instead of claiming a missing right.
TEST_F(CourseStoreTest, DeletingWhatAnotherDeviceRemovedReloadsTheList) {
    signIn();
    const QString fileId = uuidV4();
    const QString storagePath = userId + "/" + fileId + ".pdf";
    const QString objectPath = QStringLiteral("/storage/v1/object/course-pdfs/") + storagePath;
    serveRows(QJsonArray{courseRow("FIZ101", "Fizik", true)});
    // The lambda captures copies because the route is called later, while the requests run.
    fake.route("GET", kFiles, [=](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{QJsonObject{{"id", fileId},
                                                      {"course_code", "FIZ101"},
                                                      {"name", "notlar.pdf"},
                                                      {"size_bytes", 10},
                                                      {"storage_path", storagePath}}});
    });
    fake.route("GET", kAnalyses, [](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{QJsonObject{{"id", "a1"},
                                                      {"course_code", "FIZ101"},
                                                      {"file_name", "notlar.pdf"},
                                                      {"result", QJsonObject{}}}});
    });
    fake.route("GET", objectPath, [](const RecordedRequest&) {
        return FakeReply::text(QByteArray(10, 'p'), 200, "application/pdf");
    });
    runTask(store.refresh());
    ASSERT_EQ(store.cloudFiles().size(), 1);
    ASSERT_EQ(store.analyses().size(), 1);
    // Puts a copy in the cache, so its removal can be checked later.
    const auto cached = runTask(store.openPdf(store.cloudFiles()[0]));
    ASSERT_TRUE(cached);

    // The other device's deletes: every list on the server is empty now.
    serveRows(QJsonArray{});
    fake.route("GET", kFiles, [](const RecordedRequest&) { return FakeReply::json(QJsonArray{}); });
    fake.route("GET", kAnalyses, [](const RecordedRequest&) { return FakeReply::json(QJsonArray{}); });
    // The deletes hit no row and the look-ups find none either. That tells a row already gone from
    // one the user may not delete.
    for (const QString& table : {kRows, kFiles, kAnalyses})
        fake.route("DELETE", table, [](const RecordedRequest&) { return FakeReply::json(QJsonArray{}); });

    runTask(store.deletePdf(store.cloudFiles()[0]));
    EXPECT_EQ(store.error(), QStringLiteral("Bu PDF başka bir cihazdan zaten silinmiş; liste yenilendi."));
    EXPECT_TRUE(store.cloudFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(*cached));
    // Only the PDF was deleted here, so an empty analysis list can come just from a reload.
    EXPECT_TRUE(store.analyses().isEmpty()) << "the whole list was reloaded";

    // Starts the second part afresh: the course is loaded while the server still has it and then
    // disappears there before the delete.
    store.clearCloudData();
    serveRows(QJsonArray{courseRow("FIZ101", "Fizik", true)});
    runTask(store.refresh());
    serveRows(QJsonArray{});
    runTask(store.removeCourse(QStringLiteral("FIZ101")));
    EXPECT_EQ(store.error(), QStringLiteral("Bu ders başka bir cihazdan zaten silinmiş; liste yenilendi."));
    EXPECT_FALSE(store.courseData(QStringLiteral("FIZ101")).manual);

    // The store no longer lists this analysis, yet the delete still asks the server and reports
    // what it found.
    runTask(store.deleteAnalysis(QStringLiteral("a1")));
    EXPECT_EQ(store.error(), QStringLiteral("Bu analiz başka bir cihazdan zaten silinmiş; liste yenilendi."));

    // The look-up asks for the user's own row by its key.
    QStringList lookups;
    // Loading a whole list sends no id filter, so what remains is the look-up after the failed
    // delete. It must name both the id and the user.
    for (const RecordedRequest& r : fake.requestsTo("GET", kAnalyses))
        if (!r.queryValue("id").isEmpty())
            lookups << r.queryValue("id") + " " + r.queryValue("user_id");
    EXPECT_EQ(lookups, QStringList{"eq.a1 eq." + userId});
}

TEST_F(CourseStoreTest, AnalysesAreSavedNewestFirstAndDeletesMustHitARow) {
    signIn();
    // Answers like the database: it returns the row with a new id. The counter is static so that
    // it keeps counting between calls.
    fake.route("POST", kAnalyses, [](const RecordedRequest& r) {
        QJsonObject row = r.json().toObject();
        static int next = 1;
        row.insert("id", QString::number(next++));
        return FakeReply::json(row, 201);
    });
    AnalysisResult result;
    result.pages.append(PageSummary{2, QStringLiteral("Özet")});
    const auto first = runTask(store.saveAnalysis(QStringLiteral("FIZ101"), QStringLiteral("PDF"), result));
    const auto second =
        runTask(store.saveAnalysis(QStringLiteral("FIZ101"), QStringLiteral("b.pdf"), result));
    ASSERT_TRUE(first && second);
    // The later save comes first in the list, without a refresh.
    EXPECT_EQ(store.analysesOf(QStringLiteral("FIZ101")).first().id, second->id);
    // Reading the stored JSON back must give the same result, so no field is lost in saving.
    EXPECT_EQ(AnalysisResult::fromJson(store.analyses()[0].result), result);

    // The delete hits nothing and the look-up finds the row, so both analyses stay and the user
    // reads that the right is missing.
    fake.enqueue("DELETE", kAnalyses, FakeReply::json(QJsonArray{}));
    fake.enqueue("GET", kAnalyses, FakeReply::json(QJsonArray{QJsonObject{{"id", first->id}}}));
    runTask(store.deleteAnalysis(first->id));
    EXPECT_EQ(store.error(), courseAccessDeniedText());
    EXPECT_EQ(store.analyses().size(), 2);
    fake.enqueue("DELETE", kAnalyses, FakeReply::json(QJsonArray{QJsonObject{{"id", first->id}}}));
    runTask(store.deleteAnalysis(first->id));
    EXPECT_EQ(store.analyses().size(), 1);
}

// A transfer cut on the way must reach the user as the text for a missing connection, not as a
// parse error or a partial list.
TEST_F(CourseStoreTest, ABrokenTransferIsALostConnection) {
    signIn();
    const CourseRepository repository(&client);
    const QStringList seen = failuresOfCutTransfers(fake, "GET", kRows, FakeReply::json(QJsonArray{}),
                                                    [&] { return repository.fetchCourseData(); });
    EXPECT_EQ(seen, QStringList{"AppError: İnternet bağlantısı yok."});
    // The same client then fetches normally, so a cut transfer leaves nothing behind that blocks
    // the next request.
    serveRows(QJsonArray{});
    EXPECT_TRUE(runTask(repository.fetchCourseData()).isEmpty());
}

// All replies here have HTTP status 400, and the real reason is the "statusCode" text in the body:
// "403" and "413" get their own messages. A body without it falls back to the general text with
// the server's message.
TEST_F(CourseStoreTest, StorageRefusalsAreReadFromTheBodysStatusCode) {
    signIn();
    const CourseRepository repository(&client);
    const QString pdf = writePdf(QStringLiteral("ders.pdf"), 100);
    const QString objects = QStringLiteral("/storage/v1/object/course-pdfs/*");
    const QList<QPair<QJsonObject, QString>> cases = {
        {{{"statusCode", "403"}, {"error", "Unauthorized"}, {"message", "Unauthorized"}},
         QStringLiteral("PDF senkronu şimdilik sadece adminlere açık.")},
        {{{"statusCode", "413"}, {"error", "Payload too large"}, {"message", "Payload too large"}},
         QStringLiteral("PDF çok büyük (en fazla 20 MB).")},
        {{{"error", "Bad"}, {"message", "Bad"}}, QStringLiteral("Dosya işlemi başarısız: Bad")},
    };
    for (const auto& [body, expected] : cases) {
        fake.route("POST", objects, [body](const RecordedRequest&) { return FakeReply::json(body, 400); });
        // The failure text starts with the exception's type, so this also checks that the
        // repository throws an AppError.
        EXPECT_EQ(failureOf(repository.uploadPdf(QStringLiteral("FIZ101"), pdf, QStringLiteral("ders.pdf"))),
                  QStringLiteral("AppError: ") + expected);
    }
}
