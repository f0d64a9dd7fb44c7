// The PDF analysis page's logic: saving to the course, credits, progress and
// the mock exam's answers.
#include "academics/course_store.h"
#include "ai/ui/pdf_analysis_model.h"
#include "platform/backend/backend_client.h"
#include "platform/prefs/memory_preferences_store.h"
#include "scripted_analyzer.h"
#include "support/backend/fake_backend.h"
#include "support/backend/memory_session_storage.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::InstantWaiter;
using test::runTask;
using test::ScriptedAnalyzer;

// Full chunks of six pages, so the chunk count is also the number of credits a file costs:
// pagesFor(4) gives 24 pages for 4 credits.
QStringList pagesFor(int chunks) {
    QStringList pages;
    for (int i = 1; i <= chunks * 6; ++i)
        pages << QStringLiteral("Sayfa %1 üzerinde yeterince uzun bir ders notu metni.").arg(i);
    return pages;
}

// Records every store call in order; failures are scripted per call kind.
class ScriptedTarget : public AnalysisSaveTarget {
public:
    // One line for each call, with its arguments, so a single list comparison checks which calls
    // were made, in which order and with what. A failed save is written as "save-failed", a failed
    // addPdf or delete like a successful one.
    QStringList calls;
    std::optional<QString> addPdfFailure;
    std::optional<QString> saveFailure;
    std::optional<QString> deleteFailure;
    // Numbers the saved rows a1, a2 and so on. A failed save takes no number.
    int nextId = 1;

    // The coroutines here never suspend, so a call is in the list as soon as it is made. The line
    // ends in " bulut" only when cloud is true.
    QCoro::Task<std::optional<QString>> addPdf(QString code, QString path, QString name,
                                               bool cloud) override {
        calls << QStringLiteral("addPdf %1 %2 %3%4")
                     .arg(code, path, name, cloud ? QStringLiteral(" bulut") : QString());
        const std::optional<QString> failure = addPdfFailure;
        co_return failure;
    }
    QCoro::Task<std::optional<QString>> deleteAnalysis(QString id) override {
        calls << QStringLiteral("delete ") + id;
        const std::optional<QString> failure = deleteFailure;
        co_return failure;
    }
    // Gives back either an error or an id. The failure is tested before nextId moves, so the save
    // after a failed one gets the number that would have come next.
    QCoro::Task<Saved> saveAnalysis(QString code, QString fileName, AnalysisResult) override {
        Saved saved;
        if (saveFailure) {
            calls << QStringLiteral("save-failed %1").arg(code);
            saved.error = saveFailure;
            co_return saved;
        }
        saved.id = QStringLiteral("a%1").arg(nextId++);
        calls << QStringLiteral("save %1 %2 → %3").arg(code, fileName, *saved.id);
        co_return saved;
    }
};

// The model is the last member and so the first to be destroyed: its services point at the
// analyzer and the target and read user and notes through this. For the same reason a Page must
// not be copied or moved.
struct Page {
    ScriptedAnalyzer analyzer;
    std::shared_ptr<InstantWaiter> waiter = std::make_shared<InstantWaiter>();
    ScriptedTarget target;
    QString user = QStringLiteral("u1");
    QStringList notes;
    PdfAnalysisModel model;

    explicit Page(int chunks, std::optional<AiQuota> quota = AiQuota{0, 100, false},
                  CourseStore* courses = nullptr) {
        analyzer.pages = pagesFor(chunks);
        analyzer.quota = quota;
        PdfAnalysisModel::Services s;
        s.courses = courses;
        s.analyzer = &analyzer;
        s.waiter = waiter;
        s.target = &target;
        // Reads the member at each call, so a test signs in as someone else just by assigning
        // user. The model gets no signal of it until sourcesChanged() is called.
        s.userId = [this] { return user; };
        s.isAdmin = [] { return false; };
        s.notify = [this](const QString& text) { notes << text; };
        model.setServices(std::move(s));
    }
    // Opened from a course detail with one of its PDFs.
    void openFromCourse() {
        // The properties are set before init(), which starts loading the file they name.
        // setProperty() takes its names as text: a misspelt one compiles and merely adds a dynamic
        // property that the model does not read.
        model.setProperty("courseCode", QStringLiteral("MAT101"));
        model.setProperty("courseName", QStringLiteral("Matematik"));
        model.setProperty("initialFileName", QStringLiteral("hafta1.pdf"));
        model.setProperty("initialFilePath", QStringLiteral("/tmp/hafta1.pdf"));
        model.init();
        waitReady();
    }
    // For loads that give the test no task to await. The ASSERT reports a wait that ended without
    // the file being ready.
    void waitReady() {
        test::waitUntil([&] { return model.controller()->step() == AnalysisStep::ready; });
        ASSERT_EQ(model.controller()->step(), AnalysisStep::ready);
    }
    // Awaits the load itself, so no polling is needed. The path need not exist, because the pages
    // come from the scripted analyzer.
    void pick(const QString& name) {
        runTask(model.pickFile(name, QStringLiteral("/tmp/") + name));
        ASSERT_EQ(model.controller()->step(), AnalysisStep::ready);
    }
};

// The PDF is already one of the course's files, so the only call is the save, with no addPdf
// before it. The page shows the course's name, while the save uses its code.
TEST(PdfAnalysisSave, FromTheCourseDetailTheFileIsNotAddedAgain) {
    Page page(3);
    page.openFromCourse();
    EXPECT_EQ(page.model.courseText(), QStringLiteral("Matematik"));
    runTask(page.model.analyzeTask());
    EXPECT_EQ(page.target.calls, (QStringList{QStringLiteral("save MAT101 hafta1.pdf → a1")}));
    EXPECT_EQ(page.notes, (QStringList{QStringLiteral("Analiz derse kaydedildi ✔ (Derslerim)")}));
}

// The analysis works without a course: there is a result to read, but neither a call to the target
// nor a notice, not even an error.
TEST(PdfAnalysisSave, WithoutACourseNothingIsSavedOrSaid) {
    Page page(3);
    page.model.init();
    page.pick(QStringLiteral("notlar.pdf"));
    runTask(page.model.analyzeTask());
    EXPECT_TRUE(page.model.hasResult());
    EXPECT_TRUE(page.target.calls.isEmpty());
    EXPECT_TRUE(page.notes.isEmpty());
}

// A course chosen from this page's list, by a fixture that fakes the list.
struct ListedPage : Page {
    // Hands the model a ready entry, so no CourseStore is needed. The choice is made while user is
    // "u1" and belongs to that account.
    explicit ListedPage(int chunks, std::optional<AiQuota> quota = AiQuota{0, 100, false})
        : Page(chunks, quota) {
        model.init();
        model.selectCourseEntry(
            CourseEntry{QStringLiteral("FIZ101"), QStringLiteral("Fizik"), {}, {}, false});
    }
};

// Follows one page through four saves. The ids tell which row is meant: a1 is the partial
// analysis, a2 replaces it, a3 stands beside a2, and a4 belongs to the second file.
TEST(PdfAnalysisSave, PickedFileAndCourseRetryReplacesRerunAddsSecondFileResets) {
    ListedPage page(3);
    page.pick(QStringLiteral("a.pdf"));
    EXPECT_EQ(page.model.courseText(), QStringLiteral("Fizik"));
    // Chunk 2 fails for good: a partial result is saved with the file.
    page.analyzer.script[7] = {ScriptedAnalyzer::fail(QStringLiteral("Bozuk parça."), false)};
    runTask(page.model.analyzeTask());
    // The file goes into the course before its analysis. A partial result is saved as well, so the
    // two good chunks are not lost if the user never completes the third.
    EXPECT_EQ(page.target.calls, (QStringList{QStringLiteral("addPdf FIZ101 /tmp/a.pdf a.pdf"),
                                              QStringLiteral("save FIZ101 a.pdf → a1")}));
    EXPECT_EQ(
        page.notes.last(),
        QStringLiteral("Analizin tamamlanan kısmı derse kaydedildi. Eksikleri tamamlayınca güncellenir."));
    EXPECT_TRUE(page.model.showCompleteButton());
    EXPECT_EQ(page.model.completeLabel(), QStringLiteral("Eksikleri tamamla (1 parça)"));

    // "Eksikleri tamamla": the new row is stored before the old one goes.
    page.target.calls.clear();
    page.analyzer.script[7] = {ScriptedAnalyzer::ok()};
    // With true the task completes the missing chunk instead of starting over. The file was
    // uploaded in the first run, so addPdf does not come again.
    runTask(page.model.analyzeTask(true));
    // In this order a failure between the two calls leaves one row too many and never a course
    // without its analysis.
    EXPECT_EQ(page.target.calls,
              (QStringList{QStringLiteral("save FIZ101 a.pdf → a2"), QStringLiteral("delete a1")}));
    EXPECT_EQ(page.notes.last(), QStringLiteral("Analiz derse kaydedildi ✔ (Derslerim)"));

    // "Tekrar analiz et": another row beside it, the file is not added again.
    page.target.calls.clear();
    EXPECT_EQ(page.model.analyzeLabel(), QStringLiteral("Tekrar analiz et"));
    // A full run leaves a2 in place: there is a save and no delete. Only completing a partial
    // analysis replaces its row.
    runTask(page.model.analyzeTask());
    EXPECT_EQ(page.target.calls, (QStringList{QStringLiteral("save FIZ101 a.pdf → a3")}));

    // A second file: added to the course and saved as a new row.
    page.target.calls.clear();
    // Picking a file forgets both the saved row and the upload of the one before. Otherwise b.pdf
    // would miss its addPdf, or its analysis would be taken for a newer version of a.pdf's.
    page.pick(QStringLiteral("b.pdf"));
    EXPECT_FALSE(page.model.savedAnalysisId().has_value());
    runTask(page.model.analyzeTask());
    EXPECT_EQ(page.target.calls, (QStringList{QStringLiteral("addPdf FIZ101 /tmp/b.pdf b.pdf"),
                                              QStringLiteral("save FIZ101 b.pdf → a4")}));
}

// A course chosen belongs to its account and to the list: after a sign-in as
// someone else, or once the course left the list, nothing is saved into it.
TEST(PdfAnalysisSave, ASelectionOutlivesNeitherItsAccountNorItsCourse) {
    {
        // First half: the account changes without any notice to the model. selectedCourse() must
        // come out empty all the same, because the current user is asked for again.
        ListedPage page(3);
        page.pick(QStringLiteral("a.pdf"));
        page.user = QStringLiteral("u2");
        EXPECT_EQ(page.model.selectedCourse(), QString());
        runTask(page.model.analyzeTask());
        EXPECT_TRUE(page.target.calls.isEmpty()) << page.target.calls.join(' ').toStdString();
    }

    // Second half: a real CourseStore on a fake backend, so that the course can leave the list
    // through an ordinary refresh.
    test::FakeBackend fake;
    test::MemorySessionStorage session;
    BackendClient client{fake.config(), &session};
    runTask(client.initialize());
    fake.addUser(QStringLiteral("ogrenci@test.local"), QStringLiteral("parola-123"));
    runTask(client.signInWithPassword(QStringLiteral("ogrenci@test.local"), QStringLiteral("parola-123")));
    // The route below captures this array by reference. Assigning to it later changes what the
    // next refresh receives.
    QJsonArray rows{QJsonObject{{"course_code", "FIZ101"}, {"course_name", "Fizik"}, {"manual", true}}};
    fake.route("GET", "/rest/v1/course_data",
               [&rows](const test::RecordedRequest&) { return test::FakeReply::json(rows); });
    for (const char* table : {"/rest/v1/course_files", "/rest/v1/course_analyses"})
        fake.route("GET", table,
                   [](const test::RecordedRequest&) { return test::FakeReply::json(QJsonArray{}); });
    MemoryPreferencesStore prefs;
    test::TempDir pdfDir;
    CourseStore store{CourseRepository(&client), &prefs, pdfDir.path()};
    runTask(store.refresh());

    // Declared after the store, so the page and its model are destroyed while the store they point
    // to still exists.
    Page page(3, AiQuota{0, 100, false}, &store);
    QObject::connect(&store, &CourseStore::changed, &page.model, &PdfAnalysisModel::sourcesChanged);
    QSignalSpy courses(&page.model, &PdfAnalysisModel::coursesChanged);
    page.model.init();
    // The store was filled before the connection was made, so its change signal has already
    // passed. Without this call the model would not have been told of the list.
    page.model.sourcesChanged();
    page.model.selectCourse(QStringLiteral("FIZ101"));
    ASSERT_EQ(page.model.selectedCourse(), QStringLiteral("FIZ101"));
    // The course is at index 1, after another entry of the list. value() gives an empty variant
    // when the entry is missing, so the check fails without a crash.
    EXPECT_EQ(page.model.courseChoices().value(1).toMap().value("code"), QStringLiteral("FIZ101"));
    page.pick(QStringLiteral("a.pdf"));

    // Another refresh of the same list neither drops the selection nor renews the list.
    const qsizetype notices = courses.size();
    runTask(store.refresh());
    EXPECT_EQ(page.model.selectedCourse(), QStringLiteral("FIZ101"));
    EXPECT_EQ(courses.size(), notices);

    // The server now has no courses. The refresh takes the selection away, and exactly one more
    // notice tells the view to renew its list.
    rows = QJsonArray{};
    runTask(store.refresh());
    EXPECT_EQ(page.model.selectedCourse(), QString());
    EXPECT_EQ(page.model.courseText(), QString()) << "the course's name went with it";
    EXPECT_EQ(courses.size(), notices + 1);
    runTask(page.model.analyzeTask());
    EXPECT_TRUE(page.target.calls.isEmpty()) << page.target.calls.join(' ').toStdString();
}

// When the save of the completed analysis fails, the delete must not follow. The course would
// otherwise lose a1 and have nothing in its place.
TEST(PdfAnalysisSave, AFailedSaveOfTheCompletedAnalysisKeepsTheSavedPartialOne) {
    ListedPage page(3);
    page.pick(QStringLiteral("a.pdf"));
    page.analyzer.script[7] = {ScriptedAnalyzer::fail(QStringLiteral("Bozuk parça."), false)};
    runTask(page.model.analyzeTask());
    ASSERT_EQ(page.model.savedAnalysisId(), std::optional<QString>(QStringLiteral("a1")));

    page.target.calls.clear();
    page.analyzer.script[7] = {ScriptedAnalyzer::ok()};
    page.target.saveFailure = QStringLiteral("İnternet bağlantısı yok.");
    runTask(page.model.analyzeTask(true));
    EXPECT_EQ(page.target.calls, (QStringList{QStringLiteral("save-failed FIZ101")}));
    EXPECT_EQ(page.notes.last(), QStringLiteral("İnternet bağlantısı yok."));
    // The partial row is still the one a later save replaces.
    page.target.saveFailure.reset();
    page.target.calls.clear();
    // Saves the result already at hand, without a new run. The model still remembers a1 as the row
    // to replace, and the new row is a2 because the failed save used no number.
    runTask(page.model.saveToCourse(QStringLiteral("u1")));
    EXPECT_EQ(page.target.calls,
              (QStringList{QStringLiteral("save FIZ101 a.pdf → a2"), QStringLiteral("delete a1")}));
}

// pdfUploaded() becomes true only when the target accepts the file. After a failure the next run
// therefore begins with addPdf again, where a file already uploaded would be skipped.
TEST(PdfAnalysisSave, AFailedUploadIsReportedAndTriedAgainNextTime) {
    ListedPage page(3);
    page.pick(QStringLiteral("a.pdf"));
    page.target.addPdfFailure = QStringLiteral("PDF yüklenemedi.");
    runTask(page.model.analyzeTask());
    EXPECT_EQ(page.notes.last(), QStringLiteral("PDF yüklenemedi."));
    EXPECT_FALSE(page.model.pdfUploaded());
    page.target.addPdfFailure.reset();
    page.target.calls.clear();
    runTask(page.model.analyzeTask());
    EXPECT_EQ(page.target.calls.value(0), QStringLiteral("addPdf FIZ101 /tmp/a.pdf a.pdf"));
    EXPECT_TRUE(page.model.pdfUploaded());
}

TEST(PdfAnalysisSave, ASignInChangeDuringTheRunSavesNothing) {
    ListedPage page(3);
    page.pick(QStringLiteral("a.pdf"));
    // The delay keeps the requests open after analyzeTask() has returned, so the account changes
    // in the middle of the run.
    page.analyzer.defaultDelayMs = 30;
    auto run = page.model.analyzeTask();
    page.user = QStringLiteral("u2");
    // The run goes to its end, but the result was made for u1 and must not land in u2's courses.
    // No notice is shown either, since u2 asked for nothing.
    runTask(std::move(run));
    EXPECT_TRUE(page.target.calls.isEmpty());
    EXPECT_TRUE(page.notes.isEmpty());

    // Told of the change, the page starts over for the new account.
    page.model.sourcesChanged();
    EXPECT_FALSE(page.model.hasResult());
    EXPECT_FALSE(page.model.controller()->fileName());
    EXPECT_TRUE(page.model.selectedCourse().isEmpty());
}

// The URL must become a plain path before the analyzer sees it: blanks and Turkish letters as they
// are on disk, and "%201" in the second URL as " 1".
TEST(PdfAnalysisPick, TheDialogsUrlGivesThePlatformsPathAndName) {
    Page page(1);
    page.model.init();
    page.model.fileUrlPicked(QUrl::fromLocalFile(QStringLiteral("/tmp/ders notları/hafta 2.pdf")));
    page.waitReady();
    EXPECT_EQ(page.analyzer.extractedPaths.value(0), QStringLiteral("/tmp/ders notları/hafta 2.pdf"));
    EXPECT_EQ(page.model.controller()->fileName().value_or(QString()), QStringLiteral("hafta 2.pdf"));
    // Escapes are decoded; the drive path itself is Qt's conversion on Windows.
    page.model.fileUrlPicked(QUrl(QStringLiteral("file:///C:/Users/ayse/slayt%201.pdf")));
    page.waitReady();
    // Only the end is compared, because outside Windows Qt keeps a slash in front of the drive
    // letter.
    EXPECT_TRUE(page.analyzer.extractedPaths.value(1).endsWith(QStringLiteral("C:/Users/ayse/slayt 1.pdf")));
    EXPECT_EQ(page.model.controller()->fileName().value_or(QString()), QStringLiteral("slayt 1.pdf"));
}

// Four chunks cost four credits, so 7 used of 10 falls one short and 6 used is just enough.
// Without a quota the chip is empty and the button stays on; an unlimited account passes even with
// a limit of 0.
TEST(PdfAnalysisCredits, GatingOfBothButtons) {
    struct Case {
        const char* name;
        std::optional<AiQuota> quota;
        bool canAnalyze;
        QString chip;
    };
    const QList<Case> cases = {
        {"3 left, 4 chunks", AiQuota{7, 10, false}, false, QStringLiteral("Kalan hak: 3/10")},
        {"no quota", std::nullopt, true, QString()},
        {"unlimited", AiQuota{50, 0, true}, true, QStringLiteral("Sınırsız")},
        {"4 left, 4 chunks", AiQuota{6, 10, false}, true, QStringLiteral("Kalan hak: 4/10")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListedPage page(4, c.quota);
        page.pick(QStringLiteral("uzun.pdf"));
        EXPECT_EQ(page.model.canAnalyze(), c.canAnalyze);
        EXPECT_EQ(page.model.quotaText(), c.chip);
        EXPECT_EQ(page.model.fileSubtitle(), QStringLiteral("24 sayfa · 4 hak harcar"));
        // The warning and the button must agree: the text is empty exactly when the analysis may
        // start.
        EXPECT_EQ(page.model.creditWarning().isEmpty(), c.canAnalyze);
        if (!c.canAnalyze)
            EXPECT_EQ(page.model.creditWarning(),
                      QStringLiteral("Bugünkü hakkın bu PDF için yetmiyor (4 hak gerekli). Daha kısa bir PDF "
                                     "seç ya da yarın dene."));
    }
}

// One chunk of four is missing and two credits are left, yet completing stays off, because the
// cost is taken as that of all four chunks.
TEST(PdfAnalysisCredits, CompletingNeedsCreditsForTheWholeFile) {
    ListedPage page(4, AiQuota{0, 10, false});
    page.pick(QStringLiteral("uzun.pdf"));
    page.analyzer.script[13] = {ScriptedAnalyzer::fail(QStringLiteral("Bozuk parça."), false)};
    // The run's answer leaves two credits.
    page.analyzer.quota = AiQuota{8, 10, false};
    // The run may start because the model still holds the quota read at the pick, 0 of 10.
    runTask(page.model.analyzeTask());
    runTask(page.model.controller()->refreshQuota());
    ASSERT_TRUE(page.model.showCompleteButton());
    EXPECT_EQ(page.model.completeLabel(), QStringLiteral("Eksikleri tamamla (1 parça)"));
    EXPECT_FALSE(page.model.canComplete());
}

// The line names the part being read, one more than the parts finished. When all three are
// finished that would be 4, so the number has to stop at 3.
TEST(PdfAnalysisProgress, ThePartNumberNeverPassesTheChunkCount) {
    ListedPage page(3);
    page.pick(QStringLiteral("a.pdf"));
    QStringList seen;
    QObject::connect(&page.model, &PdfAnalysisModel::changed, [&] {
        if (page.model.running())
            seen << page.model.progressText();
    });
    runTask(page.model.analyzeTask());
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& line : seen) {
        // Takes the word after "Parça ": "Parça 2 / 3" gives 2. A line of another form gives 0 and
        // fails the lower bound.
        const int part = line.section(QStringLiteral("Parça "), 1).section(QLatin1Char(' '), 0, 0).toInt();
        EXPECT_GE(part, 1) << line.toStdString();
        EXPECT_LE(part, 3) << line.toStdString();
    }
    EXPECT_EQ(page.model.progressText(), QStringLiteral("Yapay zekâ okuyor… Parça 3 / 3"));
    EXPECT_LE(page.model.progress(), 1.0);
}

// The answer is an index into the options, so the default 1 stands for B. Without an explanation
// the field is still there, as an empty text.
QVariantList quizOf(int n, int answer = 1, bool explained = true) {
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list.append(QVariantMap{
            {QStringLiteral("question"), QStringLiteral("Soru %1").arg(i)},
            {QStringLiteral("options"),
             QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
            {QStringLiteral("answer"), answer},
            {QStringLiteral("explanation"), explained ? QStringLiteral("Çünkü böyle.") : QString()},
            {QStringLiteral("page"), 4}});
    return list;
}

// Question 0 gets the wrong option C and the other four the right one, which makes 4 of 5. The
// second answer to question 0 would have been right, so the count also shows that it was ignored.
TEST(MockExam, TextsAndTheFirstChoiceStands) {
    QuizState quiz;
    quiz.setQuestions(quizOf(5));
    EXPECT_EQ(quiz.header(), QStringLiteral("Cevaplanan: 0 / 5 · Doğru: 0"));
    quiz.answer(0, 2);
    quiz.answer(0, 1); // the first choice is final
    EXPECT_EQ(quiz.chosen(0), 2);
    EXPECT_EQ(quiz.header(), QStringLiteral("Cevaplanan: 1 / 5 · Doğru: 0"));
    EXPECT_EQ(quiz.feedback(0), QStringLiteral("Doğru cevap B. Çünkü böyle. (s. 4)"));
    quiz.answer(1, 1);
    EXPECT_EQ(quiz.feedback(1), QStringLiteral("Doğru! Çünkü böyle. (s. 4)"));
    for (int i = 2; i < 5; ++i)
        quiz.answer(i, 1);
    EXPECT_TRUE(quiz.finished());
    EXPECT_EQ(quiz.header(), QStringLiteral("Bitti! 4 / 5 doğru "));

    // More questions from a later chunk: the answers stay by position.
    quiz.setQuestions(quizOf(6));
    EXPECT_EQ(quiz.header(), QStringLiteral("Cevaplanan: 5 / 6 · Doğru: 4"));
    // Clears the choices but keeps the six questions; -1 means that no option is chosen.
    quiz.reset();
    EXPECT_EQ(quiz.header(), QStringLiteral("Cevaplanan: 0 / 6 · Doğru: 0"));
    EXPECT_EQ(quiz.chosen(0), -1);
    for (int i = 0; i < 6; ++i)
        quiz.answer(i, 1);
    // The emoji belongs to a round with every answer right; the round with 4 of 5 ended without
    // it.
    EXPECT_EQ(quiz.header(), QStringLiteral("Bitti! 6 / 6 doğru 🎉"));

    QuizState bare;
    bare.setQuestions(quizOf(1, 0, false));
    bare.answer(0, 3);
    // Without an explanation there is no feedback at all, not even the right letter after a wrong
    // answer.
    EXPECT_EQ(bare.feedback(0), QString());
}

} // namespace
} // namespace zv
