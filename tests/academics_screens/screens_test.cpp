// The timetable, exam results and calendar screens over a portal cache, as a user sees them.
#include "support/screen/screen_kit.h"

#include "academics/ui/academic_views.h"
#include "portal/ois_controller.h"
#include "shell/frame/qml_modules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::ScreenKit;

// Monday 14 December 2026, 08:20.
const QDateTime kNow(QDate(2026, 12, 14), QTime(8, 20));

// What a synced cache holds: a week with a weekend class, results, planned
// exams of a draft solution and a calendar.
QJsonObject syncedCache() {
    // The entries differ on purpose: a class without a room, one without a name, a course without
    // credit or section and with markup in its teacher's name, and results of two and of three
    // parts. Tests index into these lists, so new entries belong at the end. Text that fails to
    // parse gives an empty object and no error here, so a typing slip shows up only as failing
    // screens.
    return QJsonDocument::fromJson(R"({
      "schedule": {"info": {}, "advisor": "Dr. Ayşe Yılmaz",
        "slots": [
          {"day": "PAZARTESİ", "code": "MAT101", "name": "Matematik I", "place": "D-101", "time": "09:00 - 10:50"},
          {"day": "PAZARTESİ", "code": "FIZ101", "name": "Fizik I", "place": "", "time": "13:00 - 14:50"},
          {"day": "ÇARŞAMBA", "code": "BIL101", "name": "Programlamaya Giriş", "place": "Lab-2", "time": "10:00 - 12:50"},
          {"day": "CUMA", "code": "TUR101", "name": "Türk Dili", "place": "A-12", "time": "15:00 - 16:50"},
          {"day": "CUMARTESİ", "code": "SEC201", "name": "", "place": "", "time": "10:00 - 11:50"}],
        "courses": [
          {"code": "MAT101", "name": "Matematik I", "section": "1", "teacher": "Dr. Ayşe Yılmaz", "credit": "4"},
          {"code": "FIZ101", "name": "Fizik I", "section": "", "teacher": "Dr. <b>Bora</b>", "credit": ""}]},
      "exams": [
        {"code": "MAT101", "name": "Matematik I", "entries": [["Vize", "", "78"], ["Final", "85"]]},
        {"code": "FIZ101", "name": "Fizik I", "entries": []},
        {"code": "BIL101", "name": "Programlamaya Giriş", "entries": [["Vize", "90"]]}],
      "calendar": [["Ara Sınavlar / Midterm Exams", "10.11.2026 - 16.11.2026"],
                   ["Final Sınavları", "11.01.2027 - 23.01.2027"],
                   ["Final Sınavları Not Girişi", "29.01.2027"],
                   ["Yarıyıl Tatili", "25.01.2027"]],
      "syncedAt": "2026-12-13T21:05:00", "calendarAt": "2026-12-13T21:05:00",
      "studentNo": "", "examSolution": {"termId": 5, "solutionId": 9, "name": "2026 Güz Final", "published": false},
      "plannedMode": "program",
      "plannedExams": [
        {"code": "MAT101", "name": "Matematik I", "start": "2026-12-14T07:00:00", "minutes": 60, "instructor": "", "room": "D-101", "building": "A Blok"},
        {"code": "BIL101", "name": "Programlamaya Giriş", "start": "2026-12-15T10:00:00", "minutes": 90, "instructor": "", "room": "", "building": ""}],
      "plannedAt": "2026-12-14T08:00:00"
    })")
        .object();
}

// Every portal view of the screen follows the test's clock.
void pinClock(QQuickItem* page) {
    // The search goes through the page's children at all depths but finds only views that exist by
    // then, so it is called after the page has loaded. Tests also hand it to kit.pictures so that
    // pictures are taken at the same moment.
    for (PortalView* view : page->findChildren<PortalView*>())
        view->setNow(kNow);
}

// Tests fill the portal controller from JSON and then read the result from the QML items or from
// the views behind them.
class PortalScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // Sets the controller's clock only; the views have a time of their own, set through
        // pinClock or setNow.
        ois().setClock([] { return kNow; });
    }
    OisController& ois() { return *kit.objects().ois; }
    // Restore puts the data in and notify announces it, so pages loaded later or already open can
    // follow. Tests that change the cache make the two calls themselves.
    void loadCache() {
        ois().restore(syncedCache());
        ois().notify();
    }
    ScreenKit kit;
};

TEST_F(PortalScreens, TimetableShowsTheNextClassTheWeekAndTheCourses) {
    loadCache();
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/TimetableScreen.qml"));
    ASSERT_NE(page, nullptr);
    pinClock(page);
    kit.settle();
    // From 08:20 to MAT101 at 09:00 is 40 minutes.
    EXPECT_EQ(kit.find(QStringLiteral("nextClassDetail"))->property("text").toString(),
              QStringLiteral("40 dakika sonra · D-101"));
    auto* view = page->findChild<TimetableView*>();
    ASSERT_NE(view, nullptr);
    // SEC201 falls on a Saturday, and the week then counts all seven days, not six.
    EXPECT_EQ(view->dayCount(), 7);
    // FIZ101 has no credit, and its badge is a question mark instead of being left blank.
    EXPECT_EQ(view->courses().at(1).toMap().value("badge").toString(), QStringLiteral("?"));
    EXPECT_EQ(view->courses().at(0).toMap().value("subtitle").toString(),
              QStringLiteral("MAT101 · 4 kredi · Şube 1 · Dr. Ayşe Yılmaz"));
    EXPECT_TRUE(kit.find(QStringLiteral("advisorLine"))->isVisible());
    EXPECT_FALSE(kit.find(QStringLiteral("timetableEmpty"))->isVisible());
    kit.pictures(QStringLiteral("timetable"), [&] { pinClock(page); });
}

// A course's subtitle joins only the parts the portal gave.
TEST_F(PortalScreens, TimetableCourseSubtitleLeavesOutEmptyParts) {
    QJsonObject cache = syncedCache();
    QJsonObject schedule = cache.value("schedule").toObject();
    // The name is the same for each course, since only the four varied fields can reach the
    // subtitle.
    const auto course = [](const char* code, const char* credit, const char* section, const char* teacher) {
        return QJsonObject{
            {"code", code}, {"name", "Ders"}, {"section", section}, {"teacher", teacher}, {"credit", credit}};
    };
    // Each course lacks something else: section and teacher, then credit, then the code, then
    // everything but the code. The teacher of the second is a single space, which has to count as
    // empty too, or a separator would be left hanging at the end.
    schedule.insert("courses", QJsonArray{course("MAT101", "3", "", ""), course("FIZ101", "", "2", " "),
                                          course("", "4", "", "Dr. Bora"), course("KIM101", "", "", "")});
    // Qt's JSON objects are values, so the changed schedule is a copy and has to be put back into
    // the cache.
    cache.insert("schedule", schedule);
    ois().restore(cache);
    ois().notify();
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/TimetableScreen.qml"));
    ASSERT_NE(page, nullptr);
    auto* view = page->findChild<TimetableView*>();
    ASSERT_NE(view, nullptr);
    QStringList subtitles;
    for (const QVariant& c : view->courses())
        subtitles << c.toMap().value("subtitle").toString();
    EXPECT_EQ(subtitles, (QStringList{QStringLiteral("MAT101 · 3 kredi"), QStringLiteral("FIZ101 · Şube 2"),
                                      QStringLiteral("4 kredi · Dr. Bora"), QStringLiteral("KIM101")}));
}

// Runs the question twice on one page: cancelling must leave the data alone and the button usable,
// confirming must clear the data and bring up the empty state.
TEST_F(PortalScreens, DisconnectConfirmedEmptiesThePageCancelledKeepsIt) {
    loadCache();
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/TimetableScreen.qml"));
    ASSERT_NE(page, nullptr);
    QQuickItem* button = kit.findAnywhere(QStringLiteral("oisDisconnect"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());

    ASSERT_TRUE(kit.click(button));
    QQuickItem* cancel = nullptr;
    // The wait also stores the button it finds, so the pointer is set once the assertion has
    // passed.
    ASSERT_TRUE(
        kit.waitFor([&] { return (cancel = kit.findAnywhere(QStringLiteral("cancelButton"))) != nullptr; }));
    kit.click(cancel);
    // The next question comes once this one has gone (a loaded machine closes it slowly).
    ASSERT_TRUE(kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("cancelButton")) == nullptr; }));
    EXPECT_TRUE(ois().hasData());

    ASSERT_TRUE(kit.click(button));
    QQuickItem* confirm = nullptr;
    ASSERT_TRUE(kit.waitFor(
        [&] { return (confirm = kit.findAnywhere(QStringLiteral("confirmButton"))) != nullptr; }));
    kit.click(confirm);
    EXPECT_TRUE(kit.waitFor([&] { return !ois().hasData(); }));
    EXPECT_TRUE(kit.waitFor([&] { return kit.find(QStringLiteral("timetableEmpty"))->isVisible(); }));
    // The same button item as at the start; without data there is nothing to disconnect, so it
    // hides.
    EXPECT_FALSE(button->isVisible());
    kit.picture(QStringLiteral("timetable-empty"));
}

TEST_F(PortalScreens, ExamResultsWithTheirScheduleCardAndDraftWarning) {
    loadCache();
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/ExamResultsScreen.qml"));
    ASSERT_NE(page, nullptr);
    pinClock(page);
    kit.settle();
    auto* view = page->findChild<ExamResultsView*>();
    ASSERT_NE(view, nullptr);
    // MAT101 and BIL101 have entries and FIZ101 has none, hence 2 of 3. Only the start is
    // compared, so the subtitle may go on after the sync time.
    EXPECT_TRUE(view->subtitle().startsWith(
        QStringLiteral("2/3 ders açıklandı · Son senkron: 13 Aralık 2026 21:05")));
    EXPECT_EQ(view->firstCard(), QStringLiteral("schedule"));
    const QVariantList planned = view->plannedExams();
    // It began at 07:00 and took 60 minutes, so at 08:20 it is over. The end decides, which needs
    // start and length together.
    EXPECT_TRUE(planned.at(0).toMap().value("past").toBool()); // ended at 08:00
    // The exam is on 15 December, the day after the pinned date.
    EXPECT_EQ(planned.at(1).toMap().value("relative").toString(), QStringLiteral("yarın"));
    EXPECT_EQ(planned.at(0).toMap().value("where").toString(), QStringLiteral("Derslik: D-101 · A Blok"));
    // The cached solution has "published" set to false, which is what calls for the warning.
    EXPECT_TRUE(kit.findAnywhere(QStringLiteral("draftWarning"))->isVisible());
    // The first entry has an empty middle part, ["Vize", "", "78"], and it is dropped: the row
    // reads just like one of two parts, with no gap or extra separator.
    EXPECT_EQ(view->results().at(0).toMap().value("rows").toStringList(),
              (QStringList{"Vize   ·   78", "Final   ·   85"}));
    kit.pictures(QStringLiteral("exam-results"), [&] { pinClock(page); });
}

TEST_F(PortalScreens, ExamResultsFallBackToCalendarDatesThenToNothing) {
    QJsonObject cache = syncedCache();
    // With planned exams present the schedule card comes first, so they are emptied to let the
    // calendar take its place. The results go too, which removes the count from the subtitle.
    cache.insert("plannedExams", QJsonArray());
    cache.insert("exams", QJsonArray());
    ois().restore(cache);
    // Used without a page, so it gets its controller and time by hand. As a local it is destroyed
    // before the fixture's kit, which owns the controller it points to.
    ExamResultsView view;
    view.setController(&ois());
    view.setNow(kNow);
    EXPECT_EQ(view.firstCard(), QStringLiteral("calendar"));
    const QVariantList dates = view.upcomingDates();
    // The midterms ended on 16 November and drop out. Of the three rows still ahead two are
    // listed, the first marked as an exam and the second not.
    ASSERT_EQ(dates.size(), 2);
    EXPECT_TRUE(dates.at(0).toMap().value("exam").toBool());
    EXPECT_FALSE(dates.at(1).toMap().value("exam").toBool());
    EXPECT_EQ(view.subtitle(), QStringLiteral("Son senkron: 13 Aralık 2026 21:05"));

    cache.insert("calendar", QJsonArray());
    ois().restore(cache);
    // With no exams, results or calendar there is no card to put first, and the name is empty. The
    // view answers from the restored data even though notify has not been called yet.
    EXPECT_EQ(view.firstCard(), QString());

    ois().notify();
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/ExamResultsScreen.qml"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(kit.find(QStringLiteral("examsEmpty"))->isVisible());
    kit.pictures(QStringLiteral("exam-results-empty"));
}

TEST_F(PortalScreens, CalendarPageHighlightsTheNextRowAndDimsThePast) {
    loadCache();
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/AcademicCalendarPage.qml"));
    ASSERT_NE(page, nullptr);
    pinClock(page);
    kit.settle();
    auto* view = page->findChild<CalendarView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->subtitle(), QStringLiteral("Güncellendi: 13 Aralık 2026"));
    // The midterm row is over on 14 December, so the finals are next; their range is shown by its
    // first day, 11 January 2027, a Monday.
    EXPECT_EQ(view->next().value("subtitle").toString(), QStringLiteral("Sıradaki: 11 Ocak 2027, Pazartesi"));
    // The row is a range, 10 to 16 November, that has ended in full; the finals in the second row
    // have yet to start.
    EXPECT_TRUE(view->rows().at(0).toMap().value("past").toBool());
    EXPECT_FALSE(view->rows().at(1).toMap().value("past").toBool());
    kit.pictures(QStringLiteral("academic-calendar"), [&] { pinClock(page); });
}

} // namespace
} // namespace zv
