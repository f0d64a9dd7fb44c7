// A new user through the real root over the fake backend: consent, a chat
// exchange, a three-part PDF analysis saved to a course, a simple study plan
// on the home screen's card.
#include "ai_screen_helpers.h"

#include "../platform_pdf/make_pdf.h"
#include "ai/study_store.h"
#include "shell/frame/qml_modules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::FakeReply;
using test::RecordedRequest;
using test::ScreenKit;

// Registers the standing answers both tests run on, so it is called before sign-in and before the
// application loads. Each handler answers every request to its path; a reply queued with enqueue
// or a hold set later in a test takes effect on top of these routes.
void serveAi(ScreenKit& kit) {
    test::FakeBackend& b = kit.backend();
    // One handler serves both quota procedures. With 1 of 30 used there are 29 credits left, well
    // above the 3 that a three-part analysis costs, so the quota does not get in the way of these
    // tests.
    const auto quota = [](const RecordedRequest&) {
        return FakeReply::json(QJsonObject{{QStringLiteral("used"), 1}, {QStringLiteral("limit"), 30}});
    };
    b.route(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/chat_quota"), quota);
    b.route(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/ai_quota"), quota);
    b.route(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai-chat"), [](const RecordedRequest&) {
        return FakeReply::json(
            QJsonObject{{QStringLiteral("reply"), QStringLiteral("Türev, anlık değişim hızıdır.")},
                        {QStringLiteral("used"), 2},
                        {QStringLiteral("limit"), 30}});
    });
    // Builds the answer from the request instead of returning a fixed one: the body's page count
    // decides how many summaries come back. That lets the tests check that the parts together
    // cover the whole PDF.
    b.route(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai"), [](const RecordedRequest& r) {
        // A missing or non-numeric count reads as 0 and gives an empty summary list, so a request
        // without its page count shows up later as too few pages in the saved result.
        const int pages = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("pages")).toInt();
        QJsonArray summaries;
        // Pages are numbered from 1 within the part, not within the PDF. Moving them to their
        // place in the document is the client's work.
        for (int p = 1; p <= pages; ++p)
            summaries.append(QJsonObject{{QStringLiteral("page"), p},
                                         {QStringLiteral("summary"), QStringLiteral("Özet.")}});
        // Every part gets this same question, and the same term below, whatever its text says. A
        // three-part analysis therefore receives three equal copies.
        const QJsonArray questions{
            QJsonObject{{QStringLiteral("question"), QStringLiteral("Türevi nedir?")},
                        {QStringLiteral("options"), QJsonArray{QStringLiteral("1"), QStringLiteral("2"),
                                                               QStringLiteral("3"), QStringLiteral("4")}},
                        {QStringLiteral("answer"), 1},
                        {QStringLiteral("explanation"), QStringLiteral("Kural.")},
                        {QStringLiteral("page"), 1}}};
        return FakeReply::json(
            QJsonObject{{QStringLiteral("pages"), summaries},
                        {QStringLiteral("formulas"), QJsonArray{}},
                        {QStringLiteral("terms"),
                         QJsonArray{QJsonObject{{QStringLiteral("term"), QStringLiteral("Türev")},
                                                {QStringLiteral("definition"), QStringLiteral("Eğim")},
                                                {QStringLiteral("page"), 1}}}},
                        {QStringLiteral("questions"), questions}});
    });
    // The code and name match the courseCode and courseName that both tests hand to the analysis
    // screen.
    b.route(QStringLiteral("GET"), QStringLiteral("/rest/v1/course_data"), [](const RecordedRequest&) {
        return FakeReply::json(
            QJsonArray{QJsonObject{{QStringLiteral("course_code"), QStringLiteral("MAT101")},
                                   {QStringLiteral("course_name"), QStringLiteral("Matematik")},
                                   {QStringLiteral("manual"), true}}});
    });
    b.route(QStringLiteral("GET"), QStringLiteral("/rest/v1/course_files"),
            [](const RecordedRequest&) { return FakeReply::json(QJsonArray{}); });
    // This list stays empty even after a save, because the POST route below stores nothing. An
    // analysis that is used after saving cannot have come from reading this list again.
    b.route(QStringLiteral("GET"), QStringLiteral("/rest/v1/course_analyses"),
            [](const RecordedRequest&) { return FakeReply::json(QJsonArray{}); });
    // Plays the part of the database on insert: it sends the posted row back with the columns a
    // server fills in, under status 201. The id is fixed, so a second insert would get the same
    // one.
    b.route(QStringLiteral("POST"), QStringLiteral("/rest/v1/course_analyses"), [](const RecordedRequest& r) {
        QJsonObject row = QJsonDocument::fromJson(r.body).object();
        row.insert(QStringLiteral("id"), QStringLiteral("an-1"));
        row.insert(QStringLiteral("created_at"), QStringLiteral("2026-11-02T10:00:00+00:00"));
        return FakeReply::json(row, 201);
    });
}

// The steps share one kit and build on each other: accepting the consent opens the chat, the saved
// analysis supplies the plan's topics, and the plan fills the home card. Moving or dropping a step
// therefore breaks later ones.
TEST(AiEndToEnd, ConsentChatAnalysisAndPlan) {
    ScreenKit kit;
    serveAi(kit);
    // No consent metadata is given here, unlike in the second test, and the consent card expected
    // below depends on that.
    kit.signIn(QStringLiteral("yeni"));
    ASSERT_NE(kit.loadApplication(), nullptr);

    // Chat: the consent card first, then one exchange.
    test::push(kit, QStringLiteral("Zelvora/Ai/AiChatScreen.qml"));
    ASSERT_NE(test::waitForItem(kit, QStringLiteral("aiConsentAccept")), nullptr);
    ASSERT_TRUE(kit.click(test::visibleItem(kit, QStringLiteral("aiConsentAccept"))));
    // The question field replaces the consent card once the consent is accepted. Waiting for it
    // first gives the click time to take effect before the session's flag is read.
    ASSERT_NE(test::waitForItem(kit, QStringLiteral("chatQuestion")), nullptr);
    EXPECT_TRUE(kit.objects().session->aiConsent());
    // The click puts the focus in the field; the typed text and the Return key that sends it go to
    // whatever has the focus.
    ASSERT_TRUE(kit.click(QStringLiteral("chatQuestion")));
    kit.type(QStringLiteral("Türev nedir?"));
    kit.key(Qt::Key_Return);
    // Waits only until an answer item exists. Its text is not compared with the reply set up in
    // serveAi.
    ASSERT_TRUE(kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("chatAnswerText")) != nullptr; }));
    test::pop(kit);
    // The next push must start from the home page, which is depth 0. Otherwise the later waits for
    // depth 0 would be counting a page left over from this step.
    ASSERT_TRUE(kit.waitFor([&] { return test::depth(kit) == 0; }));

    // A 15-page PDF of MAT101: three parts, saved to the course.
    QTemporaryDir dir;
    // The temporary directory deletes the file when it goes out of scope, so it is declared in the
    // test body and outlives the analysis that reads from this path.
    const QString pdf = dir.filePath(QStringLiteral("hafta3.pdf"));
    QStringList pages;
    for (int i = 1; i <= 15; ++i)
        pages << QStringLiteral("Sayfa %1: türev kuralları ve örnek sorular üzerine ders notu.").arg(i);
    ASSERT_TRUE(test::writeTextPdf(pdf, pages));
    // The file name and path are given as page properties, so the test reaches the ready state
    // without going through a file dialog.
    test::push(kit, QStringLiteral("Zelvora/Ai/PdfAnalysisScreen.qml"),
               {{QStringLiteral("courseCode"), QStringLiteral("MAT101")},
                {QStringLiteral("courseName"), QStringLiteral("Matematik")},
                {QStringLiteral("initialFileName"), QStringLiteral("hafta3.pdf")},
                {QStringLiteral("initialFilePath"), pdf}});
    QQuickItem* run = test::waitForItem(kit, QStringLiteral("analysisRun"));
    ASSERT_NE(run, nullptr);
    // The button can be visible before it is enabled, and a disabled item takes no clicks. The
    // subtitle below is also read only after this point.
    ASSERT_TRUE(kit.waitFor([&] { return run->isEnabled(); }));
    // The text says 15 pages and a cost of 3 credits, one for each part. The count of requests to
    // the analysis function further down confirms the same 3.
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("analysisFileSubtitle"))->property("text").toString(),
              QStringLiteral("15 sayfa · 3 hak harcar"));
    kit.pictures(QStringLiteral("ai-analysis-ready"));
    ASSERT_TRUE(kit.click(run));
    // Saving comes after the last part, so once this request is recorded the number of analysis
    // calls is final and can be compared exactly.
    ASSERT_TRUE(kit.waitFor([&] {
        return !kit.backend()
                    .requestsTo(QStringLiteral("POST"), QStringLiteral("/rest/v1/course_analyses"))
                    .isEmpty();
    }));
    EXPECT_EQ(kit.backend().requestsTo(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai")).size(), 3);
    const QJsonObject saved =
        QJsonDocument::fromJson(
            kit.backend()
                .lastRequestTo(QStringLiteral("POST"), QStringLiteral("/rest/v1/course_analyses"))
                .body)
            .object();
    EXPECT_EQ(saved.value(QStringLiteral("course_code")).toString(), QStringLiteral("MAT101"));
    // The backend writes one summary for each page it was told about, so 15 here means the page
    // counts of the three parts add up to 15 and that merging them lost none and doubled none.
    EXPECT_EQ(
        saved.value(QStringLiteral("result")).toObject().value(QStringLiteral("pages")).toArray().size(), 15);
    // Saving sends the result only; the PDF itself must not be uploaded to storage along with it.
    EXPECT_TRUE(kit.backend()
                    .requestsTo(QStringLiteral("POST"), QStringLiteral("/storage/v1/object/course-pdfs"))
                    .isEmpty());
    ASSERT_NE(test::waitForItem(kit, QStringLiteral("analysisResultView")), nullptr);
    kit.pictures(QStringLiteral("ai-analysis-result"));
    // Opening this section brings up the quiz, whose header is the sign that the click worked.
    ASSERT_TRUE(kit.click(QStringLiteral("analysisSection3")));
    ASSERT_NE(test::waitForItem(kit, QStringLiteral("quizHeader")), nullptr);
    ASSERT_TRUE(kit.click(QStringLiteral("quizOption0_0")));
    // The header changes some time after the click, so it is polled. Only the answered count is
    // fixed at 1; the total after the slash is left open, as is whether the chosen option was
    // right.
    EXPECT_TRUE(kit.waitFor([&] {
        return kit.findAnywhere(QStringLiteral("quizHeader"))
            ->property("text")
            .toString()
            .startsWith(QStringLiteral("Cevaplanan: 1 / "));
    }));
    kit.pictures(QStringLiteral("ai-analysis-quiz"));
    test::pop(kit);
    ASSERT_TRUE(kit.waitFor([&] { return test::depth(kit) == 0; }));

    // A simple plan for an exam in four days; today's tasks show on the home card.
    StudyStore& study = *kit.objects().studyStore;
    // The exam goes straight into the store the application uses, without the screen. Counting
    // from today's date keeps it four days ahead whenever the test runs; a fixed date would one
    // day lie in the past.
    study.addExamItem(QStringLiteral("MAT101"), QStringLiteral("Matematik"), QDate::currentDate().addDays(4));
    test::push(kit, QStringLiteral("Zelvora/Ai/StudyPlannerScreen.qml"));
    QQuickItem* simple = test::waitForItem(kit, QStringLiteral("plannerSimplePlan"));
    ASSERT_NE(simple, nullptr);
    ASSERT_TRUE(kit.waitFor([&] { return simple->isEnabled(); }));
    ASSERT_TRUE(kit.click(simple));
    // The plan is an optional that stays empty until the click has been handled. It must hold a
    // value before the next check reads its first task.
    ASSERT_TRUE(kit.waitFor([&] { return study.plan().has_value(); }));
    // The saved analysis gave the plan its topics.
    EXPECT_TRUE(study.plan()->tasks[0].text.startsWith(QStringLiteral("Konu: ")));
    test::pop(kit);
    ASSERT_TRUE(kit.waitFor([&] { return test::depth(kit) == 0; }));

    // The home page shows the card with today's tasks.
    QQuickItem* card = nullptr;
    // The assignment inside the condition keeps the item that ended the wait, so the checks below
    // use that same pointer. Existing is not enough, which is why being on screen is waited for
    // separately.
    ASSERT_TRUE(
        kit.waitFor([&] { return (card = kit.findAnywhere(QStringLiteral("todayStudyCard"))) != nullptr; }));
    EXPECT_TRUE(kit.waitFor([&] { return kit.onScreen(card); }));
    // A card collapsed to nothing would still be found by name; the height shows that it takes up
    // space on the page.
    EXPECT_GT(card->height(), 0);
}

// A running analysis shows its progress card; a part that fails for good
// leaves the rest of the result with the error card and "Eksikleri tamamla",
// which analyses the missing part and clears both.
TEST(AiEndToEnd, AnalysisProgressThenAFailedPartAndCompletingIt) {
    ScreenKit kit;
    serveAi(kit);
    // The metadata already carries the consent, so the analysis screen can be used at once. The
    // helper returns after the profile has loaded.
    test::signInWith(kit, QStringLiteral("ayse"), test::consented());
    ASSERT_NE(kit.loadApplication(), nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("hafta4.pdf"));
    QStringList pages;
    for (int i = 1; i <= 15; ++i)
        pages << QStringLiteral("Sayfa %1: integral ve alan hesabı üzerine ders notu.").arg(i);
    ASSERT_TRUE(test::writeTextPdf(pdf, pages));
    test::push(kit, QStringLiteral("Zelvora/Ai/PdfAnalysisScreen.qml"),
               {{QStringLiteral("courseCode"), QStringLiteral("MAT101")},
                {QStringLiteral("courseName"), QStringLiteral("Matematik")},
                {QStringLiteral("initialFileName"), QStringLiteral("hafta4.pdf")},
                {QStringLiteral("initialFilePath"), pdf}});
    QQuickItem* run = test::waitForItem(kit, QStringLiteral("analysisRun"));
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(kit.waitFor([&] { return run->isEnabled(); }));

    // The first part waits at the server: the progress card with its part and its stop button.
    kit.backend().hold(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai"));
    // The click comes after the hold above. The other way round, the first reply could arrive
    // before the progress card had been looked at.
    ASSERT_TRUE(kit.click(run));
    QQuickItem* progress = test::waitForItem(kit, QStringLiteral("analysisProgress"));
    ASSERT_NE(progress, nullptr);
    // Once a request is held, the first part is known to be under way and cannot finish, so the
    // progress text read next stays put.
    ASSERT_TRUE(kit.waitFor([&] {
        return kit.backend().heldCount(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai")) > 0;
    }));
    QQuickItem* progressText = kit.findAnywhere(QStringLiteral("analysisProgressText"));
    ASSERT_NE(progressText, nullptr);
    const QString progressLine = progressText->property("text").toString();
    // Looks only for the two numbers, part 1 of 3, and leaves the wording around them free. The
    // full line is printed if the check fails.
    EXPECT_TRUE(progressLine.contains(QStringLiteral("1")) && progressLine.contains(QStringLiteral("3")))
        << progressLine.toStdString();
    // The callback runs while the reply is still held, so the card cannot disappear between
    // bringing it into view and checking it. The error card already exists as an item at this
    // stage, which is why its visibility is tested and not its absence.
    kit.pictures(QStringLiteral("ai-analysis-progress"), [&] {
        kit.reveal(progress);
        kit.settle(50);
        EXPECT_TRUE(kit.onScreen(progress));
        EXPECT_TRUE(kit.onScreen(kit.findAnywhere(QStringLiteral("analysisStop"))));
        EXPECT_FALSE(kit.findAnywhere(QStringLiteral("analysisError"))->isVisible());
    });

    // The first part fails for good; the other two are analysed.
    kit.backend().enqueue(
        QStringLiteral("POST"), QStringLiteral("/functions/v1/ai"),
        FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Bu parça okunamadı.")}}, 400));
    // The 400 reply must be queued before the release, so that it meets the waiting first part. It
    // is used once; the two parts that follow get the normal answer from serveAi.
    kit.backend().releaseHeld(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai"));
    // Has its own limit of 15 seconds because the two remaining parts must be answered before the
    // button appears.
    QQuickItem* complete = test::waitForItem(kit, QStringLiteral("analysisComplete"), 15000);
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->property("text").toString(), QStringLiteral("Eksikleri tamamla (1 parça)"));
    QQuickItem* error = test::waitForItem(kit, QStringLiteral("analysisError"));
    ASSERT_NE(error, nullptr);
    // The pointer dates from before the failure. The test relies on the page hiding this card, not
    // deleting it, and the same goes for the pointers used after the click below.
    EXPECT_FALSE(progress->isVisible());
    ASSERT_NE(test::waitForItem(kit, QStringLiteral("analysisResultView")), nullptr);
    // Both items are brought into view one after the other, and then both must be on screen at the
    // same time.
    kit.pictures(QStringLiteral("ai-analysis-part-failed"), [&] {
        kit.reveal(complete);
        kit.reveal(error);
        kit.settle(50);
        EXPECT_TRUE(kit.onScreen(error));
        EXPECT_TRUE(kit.onScreen(complete));
        EXPECT_TRUE(complete->isEnabled());
    });

    // "Eksikleri tamamla" sends the missing part only; the card and the button go.
    const int before =
        int(kit.backend().requestsTo(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai")).size());
    // The number of requests is taken just before this click, so only what the button sends is
    // counted afterwards.
    ASSERT_TRUE(kit.click(complete));
    // The progress card is part of the condition because the button and the error may already be
    // hidden while the missing part is still being analysed.
    EXPECT_TRUE(
        kit.waitFor([&] { return !complete->isVisible() && !error->isVisible() && !progress->isVisible(); }));
    // Exactly one more request: analysing the whole PDF again would have added 3.
    EXPECT_EQ(kit.backend().requestsTo(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai")).size(),
              before + 1);
}

} // namespace
} // namespace zv
