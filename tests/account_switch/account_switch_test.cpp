// One student's data never reaches the next. For every store and page model
// that holds an account's data: student A starts a read or a write, the fake
// backend holds its answer, A signs out and B signs in, then the answer
// arrives. Nothing of A stays in the model or goes out under B, and B's own
// data loads.
#include "academics/analysis_result.h"
#include "academics/course_store.h"
#include "account/account_service.h"
#include "account/session_controller.h"
#include "admin/admin_service.h"
#include "admin/ui/admin_overview.h"
#include "admin/ui/bug_reports.h"
#include "ai/ai_service.h"
#include "ai/ui/ai_chat_model.h"
#include "ai/ui/pdf_analysis_model.h"
#include "core/ui/snack_bar.h"
#include "core/update/update_service.h"
#include "platform/backend/backend_client.h"
#include "platform/prefs/memory_preferences_store.h"
#include "platform_pdf/make_pdf.h"
#include "support/backend/fake_backend.h"
#include "support/backend/memory_session_storage.h"
#include "support/backend/signed_in_backend.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace zv {
namespace {

using test::FakeReply;
using test::RecordedRequest;
using test::runTask;
using test::waitUntil;

// What only one student has: a course with a private note and absences, a
// cloud PDF, a saved analysis, a bug report, the day's credits and the admin
// figures the server shows that student. Plain ASCII, so every request text can
// be searched for it.
struct Student {
    QString name;
    // Left blank in the two literals further down. The World constructor fills it with the id the
    // fake backend gives the new user, and the routes and the trace search both compare against
    // it.
    QString id;
    QString course;
    QString courseName;
    QString note;
    int absence = 0;
    QString fileId;
    QString fileName;
    QString analysisId;
    QString report;
    AiQuota quota;
    int users = 0;

    // The line the PDF analysis page is expected to show. For B, with 7 of 10 used, it reads
    // "Kalan hak: 3/10", so A's figures out of 30 can't pass for B's.
    QString quotaText() const {
        return QStringLiteral("Kalan hak: %1/%2").arg(quota.remaining()).arg(quota.limit);
    }
    // The texts that tracesOfA looks for in later requests. The bare name, the absence count, the
    // quota and the user count stay out, because a number such as 4 or 42 can turn up in unrelated
    // text. Each piece must be non-empty: an empty string is contained in every text and would
    // report a leak for each request.
    QStringList traces() const {
        return {id, course, courseName, note, fileId, fileName, analysisId, report};
    }
};

// Wraps one row in an array, the shape in which the table routes below answer a read.
QJsonArray oneRow(const QJsonObject& row) {
    QJsonArray rows;
    rows.append(row);
    return rows;
}

// Turns a task with a result into one without, so that it fits World::late. The task is taken by
// value and so lives in this coroutine's frame until it has finished.
template <typename T> QCoro::Task<void> ignoring(QCoro::Task<T> task) {
    co_await std::move(task);
}

// The loopback backend serving both students, the real account objects and
// every store and page model of the table, wired as the root and the screens
// wire them.
struct World {
    World() {
        runTask(client.initialize());
        // Both ids have to be known before a request is answered, since the handlers tell the
        // students apart by comparing with them.
        a.id = fake.addUser(QStringLiteral("ayse@zelvora.test"), kPassword);
        b.id = fake.addUser(QStringLiteral("burak@zelvora.test"), kPassword);
        // The handlers capture this World by pointer, so it must stay where it was built; the test
        // makes a new one in place for each case.
        serve();
        session = std::make_unique<SessionController>(accounts);
        store = std::make_unique<CourseStore>(CourseRepository(&client), &prefs, pdfDir.path());
        // As the root does: signed out, the course store forgets the account's data.
        QObject::connect(session.get(), &SessionController::changed, store.get(), [this] {
            // The signal alone doesn't mean a sign-out. Without this check a change signalled
            // while a student is signed in would also wipe the courses just loaded.
            if (!session->isSignedIn())
                store->clearCloudData();
        });
    }

    // Picks the student by the token the request was sent under. A request that isn't B's counts
    // as A's.
    const Student& of(const RecordedRequest& r) const { return fake.userOf(r) == b.id ? b : a; }
    // Picks the student by the user_id filter in the query, not by the token. A read that still
    // asks for A's rows after the switch therefore gets A's rows, and they would show up in the
    // store.
    const Student& byFilter(const RecordedRequest& r) const {
        return r.queryValue(QStringLiteral("user_id")) == QStringLiteral("eq.") + b.id ? b : a;
    }

    void serve() {
        fake.route("GET", "/rest/v1/profiles", [this](const RecordedRequest& r) {
            // Profiles are filtered by their own id column, so byFilter, which looks at user_id,
            // doesn't fit here. Both students are admins, which lets the overview case run for
            // either of them.
            const Student& s = r.queryValue("id") == "eq." + b.id ? b : a;
            return FakeReply::json(
                oneRow({{"id", s.id}, {"username", s.name}, {"first_name", s.name}, {"is_admin", true}}));
        });
        for (const char* path : {"/rest/v1/announcements", "/rest/v1/app_flags"})
            fake.route("GET", path, [](const RecordedRequest&) { return FakeReply::json(QJsonArray()); });
        fake.route("GET", "/rest/v1/course_data", [this](const RecordedRequest& r) {
            const Student& s = byFilter(r);
            return FakeReply::json(oneRow({{"course_code", s.course},
                                           {"course_name", s.courseName},
                                           {"manual", true},
                                           {"notes", s.note},
                                           {"absence", s.absence}}));
        });
        fake.route("POST", "/rest/v1/course_data", [this](const RecordedRequest& r) {
            // The failure is tied to the user_id in the body, so with the flag set B's saves still
            // succeed and an error seen later can't be B's own.
            if (failUpsertsOfA && r.json().toObject().value("user_id").toString() == a.id)
                return FakeReply::restError(500, "XX000", "sunucu meşgul");
            return FakeReply::empty(201);
        });
        fake.route("GET", "/rest/v1/course_files", [this](const RecordedRequest& r) {
            const Student& s = byFilter(r);
            return FakeReply::json(oneRow({{"id", s.fileId},
                                           {"course_code", s.course},
                                           {"name", s.fileName},
                                           {"size_bytes", 1000},
                                           {"storage_path", s.id + "/" + s.fileId + ".pdf"},
                                           {"created_at", "2026-11-02T10:00:00+00:00"}}));
        });
        // Answers an insert with the row that was sent, plus the creation time a database would
        // fill in.
        fake.route("POST", "/rest/v1/course_files", [](const RecordedRequest& r) {
            QJsonObject row = r.json().toObject();
            row.insert("created_at", "2026-11-03T10:00:00+00:00");
            return FakeReply::json(row, 201);
        });
        fake.route("POST", "/storage/v1/object/course-pdfs/*", [](const RecordedRequest& r) {
            return FakeReply::json(QJsonObject{{"Key", r.path}});
        });
        fake.route("DELETE", "/storage/v1/object/course-pdfs",
                   [](const RecordedRequest&) { return FakeReply::json(QJsonArray()); });
        fake.route("GET", "/rest/v1/course_analyses", [this](const RecordedRequest& r) {
            const Student& s = byFilter(r);
            return FakeReply::json(oneRow({{"id", s.analysisId},
                                           {"course_code", s.course},
                                           {"file_name", s.fileName},
                                           {"result", QJsonObject()},
                                           {"created_at", "2026-11-02T10:00:00+00:00"}}));
        });
        fake.route("POST", "/rest/v1/course_analyses", [this](const RecordedRequest& r) {
            QJsonObject row = r.json().toObject();
            // Numbered ids, "an-new-1" then "an-new-2", differ from the ids both students start
            // with. An analysis saved late for A would stand out in B's list.
            row.insert("id", QStringLiteral("an-new-%1").arg(++savedAnalyses));
            row.insert("created_at", "2026-11-03T10:00:00+00:00");
            return FakeReply::json(row, 201);
        });
        for (const char* rpc : {"/rest/v1/rpc/ai_quota", "/rest/v1/rpc/chat_quota"})
            fake.route("POST", rpc, [this](const RecordedRequest& r) {
                // These calls carry no user filter, so the token decides whose credits come back.
                const Student& s = of(r);
                return FakeReply::json(QJsonObject{{"used", s.quota.used}, {"limit", s.quota.limit}});
            });
        fake.route("POST", "/functions/v1/ai-chat", [this](const RecordedRequest& r) {
            const Student& s = of(r);
            // The reply counts the question just asked: for A, 1 used becomes 2 of 30. If that
            // late answer were applied under B, the credit text would be out of 30 instead of 10.
            return FakeReply::json(QJsonObject{
                {"reply", "Cevap " + s.name}, {"used", s.quota.used + 1}, {"limit", s.quota.limit}});
        });
        fake.route("POST", "/functions/v1/ai", [](const RecordedRequest&) {
            return FakeReply::json(
                QJsonObject{{"pages", QJsonArray{QJsonObject{{"page", 1}, {"summary", "Türev kuralları."}}}},
                            {"formulas", QJsonArray()},
                            {"terms", QJsonArray()},
                            {"questions", QJsonArray()}});
        });
        fake.route("GET", "/rest/v1/bug_reports", [this](const RecordedRequest& r) {
            const Student& s = byFilter(r);
            return FakeReply::json(oneRow({{"id", s.name == a.name ? 1 : 2},
                                           {"title", s.report},
                                           {"body", "uzun bir açıklama"},
                                           {"status", "open"},
                                           {"admin_note", QJsonValue::Null},
                                           {"created_at", "2026-11-01T10:00:00Z"}}));
        });
        fake.route("POST", "/rest/v1/bug_reports",
                   [](const RecordedRequest&) { return FakeReply::empty(201); });
        fake.route("POST", "/rest/v1/rpc/admin_stats", [this](const RecordedRequest& r) {
            // 42 for A and 7 for B, so the number on the tile tells whose answer is shown.
            return FakeReply::json(QJsonObject{{"users", of(r).users}});
        });
    }

    // Returns once the session names this student, has the profile and is no longer loading, so a
    // case starts from a settled account. It returns void because ASSERT_TRUE needs that.
    void signIn(const Student& s) {
        runTask(session->signIn(s.name, kPassword));
        ASSERT_TRUE(waitUntil([&] {
            return session->userIdText() == s.id && session->profileLoaded() && !session->loading();
        })) << s.name.toStdString();
    }
    // The answer the case waits for is held back from here on.
    void hold() { fake.hold(heldMethod, heldPath); }
    // At least this many requests are waiting at the held route. The test asks for 2 when B's
    // course read is held behind A's.
    bool held(int count = 1) const { return fake.heldCount(heldMethod, heldPath) >= count; }
    // A signs out and B signs in; what is sent from here on is sent under B.
    void switchToB() {
        runTask(session->signOut());
        ASSERT_TRUE(waitUntil([&] { return !session->isSignedIn() && !session->profileLoaded(); }));
        // Taken after the sign-out has finished and before B signs in. Requests that belong to A's
        // own sign-out are left out of the search, while B's sign-in is already part of it.
        sinceSwitch = fake.requests().size();
        signIn(b);
    }
    // Every piece of A found in a request sent after A signed out.
    QStringList tracesOfA() const {
        // Searches path, query and body of each request from sinceSwitch on and names request and
        // piece for each hit, so a failure says what leaked and where. An empty list means nothing
        // did.
        QStringList found;
        const QList<RecordedRequest> all = fake.requests();
        for (qsizetype i = sinceSwitch; i < all.size(); ++i) {
            const RecordedRequest& r = all[i];
            const QString text =
                r.path + ' ' + QString::fromUtf8(r.rawQuery) + ' ' + QString::fromUtf8(r.body);
            for (const QString& piece : a.traces())
                if (text.contains(piece))
                    found << r.method + ' ' + r.path + ": " + piece;
            // The token isn't part of the searched text. This catches a request sent as A even
            // when it carries none of A's data.
            if (fake.userOf(r) == a.id)
                found << r.method + ' ' + r.path + ": A's token";
        }
        return found;
    }
    QString writePdf(const QString& name) const {
        const QString path = files.file(name);
        QStringList pages;
        for (const char* topic : {"Türev kuralları", "Zincir kuralı", "Örnek sorular"})
            pages << QString::fromUtf8(topic) +
                         QStringLiteral(
                             ": tanımlar, kurallar ve çözümlü örnekler üzerine haftalık ders notu.\n"
                             "Her kural bir örnekle ve sınavda çıkabilecek bir soruyla anlatılır.");
        // EXPECT and not ASSERT, because a function that returns a value can't use ASSERT.
        EXPECT_TRUE(test::writeTextPdf(path, pages));
        return path;
    }

    // The PDF analysis page as its screen builds it, over the real store and AI service.
    PdfAnalysisModel& analysisPage() {
        // Built on the first call and handed out again afterwards, so startForA and expectForB
        // work on the same page, the one that lived through the switch.
        if (!pdfPage) {
            pdfPage = std::make_unique<PdfAnalysisModel>();
            saveTarget = courseStoreTarget(store.get());
            PdfAnalysisModel::Services s;
            s.analyzer = &ai;
            s.target = saveTarget.get();
            s.courses = store.get();
            // A function and not a copied id: the page asks the session each time and gets B's id
            // once B has signed in.
            s.userId = [this] { return session->userIdText(); };
            s.isAdmin = [this] { return session->isAdmin(); };
            s.portalVisible = [] { return false; };
            // Messages are collected here instead of being shown, so the analysis case can check
            // that none came up for B.
            s.notify = [this](const QString& text) { pageNotes << text; };
            pdfPage->setServices(std::move(s));
            PdfAnalysisModel* page = pdfPage.get();
            // The page learns of an account change and of a course change through the same call.
            // Both connections have the page as receiver and end with it.
            QObject::connect(session.get(), &SessionController::changed, page,
                             &PdfAnalysisModel::sourcesChanged);
            QObject::connect(store.get(), &CourseStore::changed, page, &PdfAnalysisModel::sourcesChanged);
        }
        return *pdfPage;
    }

    static inline const QString kPassword = QStringLiteral("gizli123");
    // The values follow the field order of Student. None of A's traced texts occurs in B's values,
    // so a hit in the search can only come from A.
    Student a{QStringLiteral("ayse"),
              {},
              QStringLiteral("AYSE101"),
              QStringLiteral("Ayse Dersi"),
              QStringLiteral("ayse-gizli-not"),
              4,
              QStringLiteral("0a0a0a0a-0000-4000-8000-00000000000a"),
              QStringLiteral("ayse-hafta1.pdf"),
              QStringLiteral("ayse-analiz"),
              QStringLiteral("ayse-raporu"),
              AiQuota{1, 30, false},
              42};
    // Counts differ from A's as well: 1 absence against 4, 7 credits used of 10 against 1 of 30, 7
    // users against 42. A mix-up is visible in each of them.
    Student b{QStringLiteral("burak"),
              {},
              QStringLiteral("BURAK202"),
              QStringLiteral("Burak Dersi"),
              QStringLiteral("burak notu"),
              1,
              QStringLiteral("0b0b0b0b-0000-4000-8000-00000000000b"),
              QStringLiteral("burak-hafta2.pdf"),
              QStringLiteral("burak-analiz"),
              QStringLiteral("burak-raporu"),
              AiQuota{7, 10, false},
              7};

    // Declaration order matters from here on. The client takes its config from the fake backend,
    // and the services take the client. Destruction runs the other way: the pending task and the
    // page models go before the store, session and services they point to, and the backend goes
    // last.
    test::FakeBackend fake;
    test::MemorySessionStorage storage;
    BackendClient client{fake.config(), &storage};
    AccountService accounts{client, QStringLiteral("zelvora.test")};
    std::unique_ptr<SessionController> session;
    MemoryPreferencesStore prefs;
    test::TempDir pdfDir;
    test::TempDir files;
    std::unique_ptr<CourseStore> store;
    AiService ai{client};
    AdminService admin{&client};
    UpdateService updates{&client};
    QObject owner;
    SnackBar snack{&owner};
    // Owned here because the page only gets a raw pointer; it is declared before pdfPage so that
    // it outlives it.
    std::unique_ptr<AnalysisSaveTarget> saveTarget;
    std::unique_ptr<PdfAnalysisModel> pdfPage;
    std::unique_ptr<AiChatModel> chat;
    std::unique_ptr<AdminOverviewModel> overview;
    std::unique_ptr<BugReportForm> bugForm;
    QStringList pageNotes;
    bool failUpsertsOfA = false;
    int savedAnalyses = 0;
    qsizetype sinceSwitch = 0;
    QString heldMethod, heldPath;
    // Kept in the World because it is made in startForA and read in expectForB.
    std::unique_ptr<QSignalSpy> formCleared;
    // What was started for A. It stays unfinished across the switch, and the test runs it to its
    // end once A's answer has been released.
    std::optional<QCoro::Task<void>> late;
};

// Looks in the merged course list and in the store's own course map, so a course left behind in
// either one counts as present.
bool hasCourse(const CourseStore& store, const QString& code) {
    for (const CourseEntry& e : courseEntries(store, std::nullopt))
        if (e.code == code)
            return true;
    return store.courses().contains(code);
}

QStringList fileNames(const CourseStore& store) {
    QStringList names;
    for (const CourseFile& f : store.cloudFiles())
        names << f.name;
    return names;
}

QStringList analysisIds(const CourseStore& store) {
    QStringList ids;
    for (const CourseAnalysis& x : store.analyses())
        ids << x.id;
    return ids;
}

// One row of the table. The test sets the held route from method and path, runs startForA,
// switches accounts, lets the answers through and then runs expectForB.
struct Case {
    const char* name;
    // The answer the fake backend holds back (w.hold()).
    const char* method;
    // Written like the route in serve() that answers it, including a closing "*" where the route
    // has one.
    const char* path;
    // After A signed in: what starts for A and waits for that answer (into w.late).
    // It holds the answer itself, once what comes before has loaded.
    std::function<void(World&)> startForA;
    // After B signed in and A's answer arrived: B's own data, and nothing of A.
    std::function<void(World&)> expectForB;
};

const Case kCases[] = {
    {"the course list read for A", "GET", "/rest/v1/course_data",
     [](World& w) {
         // Held before the refresh starts; otherwise the answer could arrive before the switch and
         // the case would prove nothing.
         w.hold();
         // A QCoro task starts running as soon as it is made, so the request goes out now although
         // nobody awaits the task yet.
         w.late.emplace(w.store->refresh());
     },
     [](World& w) {
         // B's own refresh, asked while A's was still out, ran.
         EXPECT_TRUE(w.store->loaded());
         // A's read finishing last must not leave B's store in the loading state either.
         EXPECT_FALSE(w.store->loading());
         EXPECT_TRUE(hasCourse(*w.store, w.b.course));
         EXPECT_FALSE(hasCourse(*w.store, w.a.course));
         EXPECT_EQ(w.store->courseData(w.b.course).notes, w.b.note);
         EXPECT_EQ(fileNames(*w.store), QStringList{w.b.fileName});
         EXPECT_EQ(analysisIds(*w.store), QStringList{w.b.analysisId});
         // B's next note edit carries B's course alone.
         w.store->updateNotes(w.b.course, QStringLiteral("burak yeni not"));
         // Awaited, so that the save has reached the backend before the last request is looked up.
         runTask(w.store->flushNotes(w.b.course));
         EXPECT_EQ(
             w.fake.lastRequestTo("POST", "/rest/v1/course_data").json().toObject().value("course_code"),
             w.b.course);
     }},
    {"a cloud PDF uploaded for A", "POST", "/storage/v1/object/course-pdfs/*",
     [](World& w) {
         const QString pdf = w.writePdf(w.a.fileName);
         w.hold();
         // The held answer is the one to the storage upload. If the store went on to add the
         // file's row after the switch, that request would carry A's course code and file name,
         // and tracesOfA would report it.
         w.late.emplace(w.store->addPdf(w.a.course, pdf, w.a.fileName, true));
     },
     [](World& w) {
         EXPECT_EQ(fileNames(*w.store), QStringList{w.b.fileName});
         EXPECT_FALSE(w.store->error()) << w.store->errorText().toStdString();
     }},
    {"an analysis saved for A", "POST", "/rest/v1/course_analyses",
     [](World& w) {
         w.hold();
         // saveAnalysis returns a result, which this case doesn't need; ignoring() makes the task
         // fit into late.
         w.late.emplace(ignoring(w.store->saveAnalysis(w.a.course, w.a.fileName, AnalysisResult())));
     },
     [](World& w) {
         // The backend does accept A's late save and returns a row "an-new-1". B's list must still
         // hold B's one analysis and nothing more.
         EXPECT_EQ(analysisIds(*w.store), QStringList{w.b.analysisId});
         EXPECT_FALSE(w.store->error());
     }},
    {"a failed absence change of A", "POST", "/rest/v1/course_data",
     [](World& w) {
         // The change needs A's row in the store first. This read runs to its end before the save
         // route is held.
         runTask(w.store->refresh());
         ASSERT_TRUE(hasCourse(*w.store, w.a.course));
         // Set before the save is sent, so the answer that arrives after the switch is an error
         // and the store has to deal with a failed change for an account that is gone.
         w.failUpsertsOfA = true;
         w.hold();
         w.late.emplace(w.store->changeAbsence(w.a.course, 1));
     },
     [](World& w) {
         // The old row is A's: it is not put back among B's courses.
         EXPECT_FALSE(hasCourse(*w.store, w.a.course));
         EXPECT_EQ(w.store->courseData(w.b.course).absence, w.b.absence);
         EXPECT_FALSE(w.store->error()) << w.store->errorText().toStdString();
     }},
    {"the PDF analysis page's credits", "POST", "/rest/v1/rpc/ai_quota",
     [](World& w) {
         PdfAnalysisModel& page = w.analysisPage();
         page.init();
         // The page's first quota read must be over before the route is held. Otherwise that read,
         // and not the refresh below, would be the one left waiting.
         ASSERT_TRUE(waitUntil([&] { return page.quotaText() == w.a.quotaText(); }));
         // Read again, as after a run.
         w.hold();
         w.late.emplace(page.controller()->refreshQuota());
     },
     [](World& w) {
         PdfAnalysisModel& page = w.analysisPage();
         // Waits, because B's credits are read in the background. A's late answer would turn the
         // text into figures out of 30.
         EXPECT_TRUE(waitUntil([&] { return page.quotaText() == w.b.quotaText(); }))
             << page.quotaText().toStdString();
     }},
    {"a PDF analysis run from A's course", "POST", "/functions/v1/ai",
     [](World& w) {
         runTask(w.store->refresh());
         PdfAnalysisModel& page = w.analysisPage();
         // Set by property name and before init(), so the page opens with A's course and file. The
         // name must match exactly: for an unknown one Qt makes a dynamic property and the page
         // never sees the value.
         page.setProperty("courseCode", w.a.course);
         page.setProperty("courseName", w.a.courseName);
         page.setProperty("initialFileName", w.a.fileName);
         page.setProperty("initialFilePath", w.writePdf(w.a.fileName));
         page.init();
         // The run can only start once the page has taken in the file and the rest of what it
         // needs.
         ASSERT_TRUE(waitUntil([&] { return page.canAnalyze(); }));
         w.hold();
         w.late.emplace(page.analyzeTask());
     },
     [](World& w) {
         PdfAnalysisModel& page = w.analysisPage();
         // The late analysis was made from A's PDF, so it must not appear as a result, and the
         // title is back to the prompt to choose a file.
         EXPECT_FALSE(page.hasResult());
         EXPECT_FALSE(page.hasInitialFile());
         EXPECT_EQ(page.fileTitle(), QStringLiteral("Ders notu PDF'ini seç"));
         EXPECT_EQ(page.courseText(), QString());
         EXPECT_TRUE(waitUntil([&] { return page.quotaText() == w.b.quotaText(); }))
             << page.quotaText().toStdString();
         EXPECT_TRUE(w.pageNotes.isEmpty()) << w.pageNotes.join(' ').toStdString();
         // B's own run saves into A's course nothing; into B's chosen course it does.
         runTask(w.store->refresh());
         // B's run uses a file name without any of A's texts, so the later trace search stays
         // meaningful for these requests too.
         runTask(page.pickFile(QStringLiteral("burak.pdf"), w.writePdf(QStringLiteral("burak.pdf"))));
         runTask(page.analyzeTask());
         EXPECT_TRUE(page.hasResult());
         // Counts from the start of the case, so it covers two things: A's late run saved nothing,
         // and B's run without a chosen course gave a result but saved nothing.
         EXPECT_TRUE(w.fake.requestsTo("POST", "/rest/v1/course_analyses").isEmpty());
         page.selectCourse(w.b.course);
         ASSERT_EQ(page.selectedCourse(), w.b.course);
         runTask(page.analyzeTask());
         const QList<RecordedRequest> saves = w.fake.requestsTo("POST", "/rest/v1/course_analyses");
         // Exactly one save in the whole case, the one after B chose a course. The ASSERT also
         // guards the access to the first element below.
         ASSERT_EQ(saves.size(), 1);
         EXPECT_EQ(saves[0].json().toObject().value("course_code").toString(), w.b.course);
     }},
    {"the AI chat's question", "POST", "/functions/v1/ai-chat",
     [](World& w) {
         w.chat = std::make_unique<AiChatModel>();
         w.chat->setServices(&w.ai, &w.ai);
         w.chat->setSession(w.session.get());
         w.chat->setCourse(w.a.courseName);
         w.chat->setQuestion(QStringLiteral("Ayse soruyor"));
         // The credits are loaded before the question is sent, so the figures B sees later have
         // replaced A's and didn't just fill a blank.
         ASSERT_TRUE(waitUntil([&] { return w.chat->quotaKnown(); }));
         w.hold();
         w.late.emplace(w.chat->sendTask());
         // Typed while the answer is on its way.
         w.chat->setQuestion(w.a.note);
     },
     [](World& w) {
         EXPECT_TRUE(w.chat->conversation().isEmpty());
         // Covers the text A typed after sending, which is part of A's note. Clearing just the
         // sent question would leave it in the field for B.
         EXPECT_EQ(w.chat->question(), QString());
         EXPECT_EQ(w.chat->course(), QString());
         EXPECT_FALSE(w.chat->sending());
         // 10 allowed and 7 used leave 3. A's late reply says 2 used of 30.
         EXPECT_TRUE(waitUntil([&] { return w.chat->creditText() == QStringLiteral("Kalan: 3/10"); }))
             << w.chat->creditText().toStdString();
     }},
    {"the admin console's overview", "POST", "/rest/v1/rpc/admin_stats",
     [](World& w) {
         w.overview = std::make_unique<AdminOverviewModel>();
         AdminContext context;
         context.service = &w.admin;
         context.snack = &w.snack;
         context.session = w.session.get();
         w.overview->setContext(context);
         w.overview->start();
         // The first load has to finish first, so that the page already shows A's figures and the
         // held request is the reload.
         ASSERT_TRUE(waitUntil([&] { return w.overview->hasValue(); }));
         // Pulled down to reload.
         w.hold();
         w.late.emplace(w.overview->load());
     },
     [](World& w) {
         // The text of the first tile, which shows the user count, or an empty text while there
         // are no tiles, so a missing value fails the comparison instead of reading past the end.
         const auto usersTile = [&] {
             const QVariantList tiles = w.overview->value().toMap().value("tiles").toList();
             return tiles.isEmpty() ? QString() : tiles[0].toMap().value("value").toString();
         };
         EXPECT_TRUE(waitUntil([&] { return !w.overview->loading(); }));
         EXPECT_EQ(usersTile(), QString::number(w.b.users));
     }},
    {"a bug report sent by A", "POST", "/rest/v1/bug_reports",
     [](World& w) {
         w.bugForm = std::make_unique<BugReportForm>(&w.updates, w.session.get(), &w.snack);
         ASSERT_TRUE(waitUntil([&] { return w.bugForm->reportsLoaded(); }));
         // Attached after the first load, so it counts the times the form asks for its fields to
         // be emptied from here on, including the account switch.
         w.formCleared = std::make_unique<QSignalSpy>(w.bugForm.get(), &BugReportForm::cleared);
         w.hold();
         w.late.emplace(ignoring(w.bugForm->submitTask(w.a.report, QStringLiteral("Derslerim açılmıyor."))));
     },
     [](World& w) {
         // A's report did reach the server, but the thanks for it must not be shown to B.
         EXPECT_NE(w.snack.text(), bug_text::thanks);
         EXPECT_FALSE(w.bugForm->busy());
         EXPECT_TRUE(waitUntil([&] { return w.bugForm->reportsLoaded(); }));
         const QVariantList rows = w.bugForm->reportRows();
         ASSERT_EQ(rows.size(), 1);
         EXPECT_EQ(rows[0].toMap().value("title").toString(), w.b.report);
         EXPECT_GE(w.formCleared->size(), 1) << "the fields were emptied for B";
     }},
};

TEST(AccountSwitch, NothingOfTheFirstStudentReachesTheNext) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new World per case: backend, preferences, temporary folders and models start empty, so
        // one case can't pass or fail because of another.
        World w;
        w.heldMethod = QString::fromLatin1(c.method);
        w.heldPath = QString::fromLatin1(c.path);
        w.signIn(w.a);
        c.startForA(w);
        // An ASSERT inside startForA leaves only that function. If it gave up early, late was
        // never set, and the test stops here instead of going on without a pending task.
        ASSERT_TRUE(w.late.has_value());
        // A's request must have reached the backend before the sign-out; otherwise there would be
        // no answer left to arrive late.
        ASSERT_TRUE(waitUntil([&] { return w.held(); }));
        w.switchToB();
        // B opens "Derslerim": its refresh reads B's courses (held too when
        // A's course read is the answer held back).
        auto coursesOfB = w.store->refresh();
        // Normally B's refresh simply finishes. When the course read is the held route it can't,
        // so two waiting requests, A's and B's, are enough to go on.
        ASSERT_TRUE(waitUntil([&] { return !w.store->loading() || w.held(2); }));
        // B's own answers come first; A's arrives last, over B's data.
        w.fake.releaseHeldIf(w.heldMethod, w.heldPath,
                             [&](const RecordedRequest& r) { return w.fake.userOf(r) == w.b.id; });
        runTask(std::move(coursesOfB));
        // Proves that A's answer is still out after B's were let through, so the order the case is
        // about really took place.
        ASSERT_TRUE(w.held());
        w.fake.releaseHeld(w.heldMethod, w.heldPath);
        // Runs A's task to its end, so the late answer has been dealt with before B's view is
        // checked.
        runTask(std::move(*w.late));
        w.late.reset();
        c.expectForB(w);
        // Comes after expectForB, so the requests made there, such as B's note edit or analysis
        // runs, are searched as well.
        EXPECT_EQ(w.tracesOfA(), QStringList());
    }
}

} // namespace
} // namespace zv
