// The study planner, its plan card and the home screen's today card.
#include "ai_screen_helpers.h"

#include "ai/study_store.h"
#include "ai/ui/study_planner_model.h"
#include "portal/ois_controller.h"
#include "shell/frame/qml_modules.h"

#include <QJsonArray>

#include <algorithm>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::FakeReply;
using test::ScreenKit;

// The screen is pushed by this QML module path. The tests below find its parts by object name, so
// renaming an object in the QML breaks them even when the screen looks the same.
const QString kPlanner = QStringLiteral("Zelvora/Ai/StudyPlannerScreen.qml");

// The day is counted from today, so an exam lies ahead whenever the test runs. The time is
// midnight, as an exam the user enters has a day but no hour; the portal's exam below has a start
// time as well.
StudyExam ownExam(const QString& code, int inDays, const QString& name = {}) {
    StudyExam e;
    e.code = code;
    e.name = name;
    e.date = QDateTime(QDate::currentDate().addDays(inDays), QTime(0, 0));
    return e;
}

// The portal has planned an FIZ101 exam starting at that time.
void planPortalExam(ScreenKit& kit, const QDateTime& start) {
    // The exam goes in as a stored portal record, so no portal session has to be played. The
    // planned time is now, and the one exam carries its code, name and start as ISO text.
    OisController& ois = *kit.objects().ois;
    ois.restore(
        QJsonObject{{"plannedMode", "program"},
                    {"plannedAt", QDateTime::currentDateTime().toString(Qt::ISODate)},
                    {"plannedExams",
                     QJsonArray{QJsonObject{
                         {"code", "FIZ101"}, {"name", "Fizik I"}, {"start", start.toString(Qt::ISODate)}}}}});
    // Announces the restored record to whoever listens to the controller. It comes last, so that
    // listeners find the exam already in place.
    ois.notify();
}

// Follows one user from the empty planner through two exams and a simple plan to a tick and the
// plan's deletion. Exams go straight into the store here; the dialog that adds them has its own
// test below.
TEST(StudyPlannerScreen, ExamsSimplePlanTicksAndDeletion) {
    ScreenKit kit;
    kit.signIn(QStringLiteral("ayse"));
    ASSERT_NE(kit.loadApplication(), nullptr);
    StudyStore& store = *kit.objects().studyStore;
    test::push(kit, kPlanner);
    ASSERT_NE(test::waitForItem(kit, QStringLiteral("plannerNoExams")), nullptr);
    // With no exam there is nothing to plan for, so both plan buttons have to be off.
    EXPECT_FALSE(kit.findAnywhere(QStringLiteral("plannerSimplePlan"))->isEnabled());
    EXPECT_FALSE(kit.findAnywhere(QStringLiteral("plannerAiPlan"))->isEnabled());
    // The add icon beside the words, no typed plus sign.
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("plannerAddExam"))->property("text").toString(),
              QStringLiteral("Sınav ekle"));
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("plannerAddExam"))->property("iconName").toString(),
              QStringLiteral("add"));
    kit.pictures(QStringLiteral("ai-planner-empty"));

    // The two exams differ in what can label them: the first has a code and a name, the second has
    // no code and a name with angle brackets in it, which gives the plan pictures a title holding
    // markup characters.
    store.addExam(ownExam(QStringLiteral("MAT101"), 3, QStringLiteral("Matematik")));
    store.addExam(ownExam(QString(), 6, QStringLiteral("Staj <b>sunumu</b>")));
    ASSERT_NE(test::waitForItem(kit, QStringLiteral("plannerExamTitle")), nullptr);
    QQuickItem* simple = kit.findAnywhere(QStringLiteral("plannerSimplePlan"));
    // The button learns of the new exams through bindings, so the test waits for it to turn on
    // before it clicks.
    ASSERT_TRUE(kit.waitFor([&] { return simple->isEnabled(); }));
    ASSERT_TRUE(kit.click(simple));
    ASSERT_TRUE(kit.waitFor([&] { return store.plan().has_value(); }));
    // A plan made on the device is marked as not from the AI; the AI test below expects the
    // opposite flag.
    EXPECT_FALSE(store.plan()->ai);
    QQuickItem* count = test::waitForItem(kit, QStringLiteral("studyPlanCount"));
    ASSERT_NE(count, nullptr);
    // The number of tasks is the planner's own choice, so it is read from the store and not fixed
    // here. With 5 tasks the card would read "0 / 5 görev tamam", and "1 / 5 görev tamam" after
    // the tick.
    const int total = int(store.plan()->tasks.size());
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("0 / %1 görev tamam").arg(total));
    kit.pictures(QStringLiteral("ai-planner-plan"));

    // Many rows share this object name. The check on tasks[0] below relies on the click reaching
    // the first row.
    ASSERT_TRUE(kit.click(QStringLiteral("studyTaskCheck")));
    EXPECT_TRUE(kit.waitFor([&] {
        return count->property("text").toString() == QStringLiteral("1 / %1 görev tamam").arg(total);
    }));
    EXPECT_TRUE(store.plan()->tasks[0].done);

    // One click deletes the plan; no confirming dialog is answered in between.
    ASSERT_TRUE(kit.click(QStringLiteral("studyPlanDelete")));
    EXPECT_TRUE(kit.waitFor([&] { return !store.plan().has_value(); }));
}

// Reads how far an item's entrance has run, where 1 means it has finished. An item without an
// entrance gives -1, which keeps it from being taken for one at rest.
double progressOf(QQuickItem* item) {
    QQuickItem* entrance = ScreenKit::entranceOf(item);
    return entrance ? entrance->property("progress").toDouble() : -1;
}

// A tick, a removed or an added exam changes only its own rows: the other
// exam cards (the portal's too, copied afresh on every read) and the task
// rows stay the very items they were and do not enter again.
TEST(StudyPlannerScreen, RowsStayWhileOtherRecordsChange) {
    ScreenKit kit;
    kit.signIn(QStringLiteral("ayse"));
    ASSERT_NE(kit.loadApplication(), nullptr);
    StudyStore& store = *kit.objects().studyStore;
    // The portal's exam falls on day 4, between the user's own on days 3 and 6, so a change to the
    // own exams happens around it.
    planPortalExam(kit, QDateTime(QDate::currentDate().addDays(4), QTime(10, 0)));
    store.addExam(ownExam(QStringLiteral("MAT101"), 3, QStringLiteral("Matematik")));
    // Kept in a variable because removeExam below needs this same exam, not a second one built
    // from equal values.
    const StudyExam chemistry = ownExam(QStringLiteral("KIM101"), 6);
    store.addExam(chemistry);
    test::push(kit, kPlanner);
    QQuickItem* page = test::waitForItem(kit, QStringLiteral("studyPlannerScreen"));
    ASSERT_NE(page, nullptr);
    // Maps each card's shown title to its entrance item. The values are pointers, so comparing two
    // maps tells whether the very same items are still there: a card that was rebuilt with the
    // same text would have another address. The titles must differ, as a repeated one would
    // replace the earlier entry.
    auto examCards = [&] {
        QMap<QString, QQuickItem*> cards;
        for (QQuickItem* title : ScreenKit::findAllIn(page, QStringLiteral("plannerExamTitle")))
            cards.insert(title->property("text").toString(), ScreenKit::entranceOf(title));
        return cards;
    };
    // True for an empty list as well, so callers check the number of cards first.
    auto atRest = [](const QList<QQuickItem*>& items) {
        return std::all_of(items.begin(), items.end(), [](QQuickItem* i) { return progressOf(i) >= 1.0; });
    };
    // Waits for the three cards and for the end of their entrances. The snapshot taken next is
    // what later states are compared with, and a card still entering would blur the check that
    // nothing enters again.
    ASSERT_TRUE(kit.waitFor([&] { return examCards().size() == 3 && atRest(examCards().values()); }));
    const QMap<QString, QQuickItem*> cards = examCards();
    ASSERT_TRUE(cards.contains(QStringLiteral("FIZ101 Fizik I")));
    QQuickItem* simple = kit.findAnywhere(QStringLiteral("plannerSimplePlan"));
    ASSERT_TRUE(kit.waitFor([&] { return simple->isEnabled(); }));
    ASSERT_TRUE(kit.click(simple));
    // The plan can be in the store before its rows are on the page, so the wait lasts until there
    // are as many rows as tasks. The plan is tested first because it is empty until the planner
    // has run.
    ASSERT_TRUE(kit.waitFor([&] {
        return store.plan() &&
               ScreenKit::findAllIn(page, QStringLiteral("studyTask")).size() == store.plan()->tasks.size();
    }));
    const QList<QQuickItem*> tasks = ScreenKit::findAllIn(page, QStringLiteral("studyTask"));
    // Making a plan must leave the exam cards alone too.
    EXPECT_EQ(examCards(), cards);

    // The check box is looked up inside the first row, so it is certain which task gets the tick.
    // It is scrolled into view before the click.
    QQuickItem* check = ScreenKit::findIn(tasks.first(), QStringLiteral("studyTaskCheck"));
    kit.reveal(check);
    ASSERT_TRUE(kit.click(check));
    ASSERT_TRUE(kit.waitFor([&] { return check->property("checked").toBool(); }));
    // The lists hold pointers in order, so this fails if a row was rebuilt or moved, even if it
    // shows the same text.
    EXPECT_EQ(ScreenKit::findAllIn(page, QStringLiteral("studyTask")), tasks);
    EXPECT_EQ(examCards(), cards);

    // Removes the exam on day 6. The cards of days 3 and 4 must be the items from the snapshot,
    // and still at rest: a list reset would build new ones and run their entrances again.
    store.removeExam(chemistry);
    ASSERT_TRUE(kit.waitFor([&] { return examCards().size() == 2; }));
    EXPECT_EQ(examCards().value(QStringLiteral("MAT101 Matematik")),
              cards.value(QStringLiteral("MAT101 Matematik")));
    EXPECT_EQ(examCards().value(QStringLiteral("FIZ101 Fizik I")),
              cards.value(QStringLiteral("FIZ101 Fizik I")));
    EXPECT_TRUE(atRest(examCards().values()));

    // Day 8 comes after the remaining exams. Having no name, the exam is titled by its code alone,
    // which is why the lookup uses just "TAR101".
    store.addExam(ownExam(QStringLiteral("TAR101"), 8));
    ASSERT_TRUE(kit.waitFor([&] { return examCards().contains(QStringLiteral("TAR101")); }));
    // Read at once, while the new card is still coming in. Any settling between the wait and this
    // line would let the entrance finish and make the check fail.
    EXPECT_LT(progressOf(examCards().value(QStringLiteral("TAR101"))), 1.0);
    EXPECT_EQ(ScreenKit::findAllIn(page, QStringLiteral("studyTask")), tasks);
}

// An AI plan made through the chat function for an exam the portal planned and
// one of the user's own: the plan's kind, the portal exam's card and its day's
// chip are on screen.
TEST(StudyPlannerScreen, AnAiPlanWithAPortalExamPictures) {
    ScreenKit kit;
    const QDate today = QDate::currentDate();
    const QDate examDay = today.addDays(2);
    // The fake backend's answers are set up before sign-in, so they are there for the first
    // request. The quota says 2 of 20 are used, and the chat reply then reports 3, as one more
    // question has been asked.
    kit.backend().route(
        QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/chat_quota"), [](const test::RecordedRequest&) {
            return FakeReply::json(QJsonObject{{QStringLiteral("used"), 2}, {QStringLiteral("limit"), 20}});
        });
    // The day is captured by value, so the dates in the reply match those of the exam even though
    // the handler runs later.
    kit.backend().route(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai-chat"),
                        [today](const test::RecordedRequest&) {
                            const QString d0 = today.toString(Qt::ISODate);
                            const QString d1 = today.addDays(1).toString(Qt::ISODate);
                            const QString d2 = today.addDays(2).toString(Qt::ISODate);
                            const QString reply =
                                QStringLiteral("İşte planın:\n") + d0 +
                                QStringLiteral(" | FIZ101 | 60 dk | Kinematik: konu özeti ve örnekler\n") +
                                d0 + QStringLiteral(" | MAT101 | 30 dk | Limit soruları\n") + d1 +
                                QStringLiteral(" | FIZ101 | 90 dk | Newton yasaları, soru çözümü\n") + d2 +
                                QStringLiteral(" | FIZ101 | 30 dk | Genel tekrar (bugün sınav)\n");
                            // The reply has five lines. The first is a greeting without the "day |
                            // course | minutes | text" fields and gives no task, so four tasks are
                            // expected below.
                            return FakeReply::json(QJsonObject{{QStringLiteral("reply"), reply},
                                                               {QStringLiteral("used"), 3},
                                                               {QStringLiteral("limit"), 20}});
                        });
    test::signInWith(kit, QStringLiteral("ayse"), test::consented());
    ASSERT_NE(kit.loadApplication(), nullptr);
    StudyStore& store = *kit.objects().studyStore;
    planPortalExam(kit, QDateTime(examDay, QTime(10, 0)));
    store.addExam(ownExam(QStringLiteral("MAT101"), 5, QStringLiteral("Matematik")));
    test::push(kit, kPlanner);
    QQuickItem* page = test::waitForItem(kit, QStringLiteral("studyPlannerScreen"));
    ASSERT_NE(page, nullptr);
    QQuickItem* aiPlan = kit.findAnywhere(QStringLiteral("plannerAiPlan"));
    ASSERT_NE(aiPlan, nullptr);
    // The button turns on after the exams and the sign-in have reached the screen, so its state is
    // waited for, not read once.
    ASSERT_TRUE(kit.waitFor([&] { return aiPlan->isEnabled(); }));
    kit.reveal(aiPlan);
    ASSERT_TRUE(kit.click(aiPlan));
    // The plan is stored once the chat reply has arrived and been parsed, some time after the
    // click.
    ASSERT_TRUE(kit.waitFor([&] { return store.plan().has_value(); }));
    EXPECT_TRUE(store.plan()->ai);
    ASSERT_EQ(store.plan()->tasks.size(), 4);
    // The first task line of the reply is the FIZ101 one, so it must come first in the plan as
    // well.
    EXPECT_EQ(store.plan()->tasks[0].course, QStringLiteral("FIZ101"));
    QQuickItem* kind = test::waitForItem(kit, QStringLiteral("studyPlanKind"));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->property("text").toString(), QStringLiteral("Yapay zekâ"));
    kit.settle(400);
    // The steps in the lambda bring the page into the state to be pictured and check it there.
    // They set the scroll position themselves, since revealing the button may have moved the page.
    kit.pictures(QStringLiteral("ai-planner-ai-plan-portal-exam"), [&] {
        QQuickItem* flick = kit.findAnywhere(QStringLiteral("plannerFlick"));
        // A failed ASSERT leaves this lambda and not the test around it, so the steps after it
        // here are skipped while the test goes on.
        ASSERT_NE(flick, nullptr);
        flick->setProperty("contentY", 0);
        kit.settle(100);
        // The portal's exam card, at the top, fully entered.
        QQuickItem* portalCard = nullptr;
        // The user's MAT101 card has a title object of the same name, so the portal's card is
        // picked by its text.
        for (QQuickItem* title : ScreenKit::findAllIn(page, QStringLiteral("plannerExamTitle")))
            if (title->property("text").toString() == QStringLiteral("FIZ101 Fizik I"))
                portalCard = title;
        ASSERT_NE(portalCard, nullptr);
        EXPECT_TRUE(kit.onScreen(portalCard));
        EXPECT_GE(progressOf(portalCard), 1.0);
        // Scrolled down to the exam day: its chip names the portal's exam.
        QQuickItem* chip = nullptr;
        // Exam chips share one object name too; the text singles out the one for FIZ101.
        for (QQuickItem* c : ScreenKit::findAllIn(page, QStringLiteral("studyPlanExamChip")))
            if (c->property("text").toString() == QStringLiteral("FIZ101 sınavı"))
                chip = c;
        ASSERT_NE(chip, nullptr);
        kit.reveal(chip);
        // The pointer rests on the chip, not on a task row that would show its hover.
        kit.hover(chip);
        kit.settle(100);
        EXPECT_TRUE(kit.onScreen(chip));
    });
}

// Adds an exam by hand, from the dialog to the stored record. The submit button shows which fields
// are required: it stays off until both a course and a date are given.
TEST(StudyPlannerScreen, AddExamDialogWithTheMonthGrid) {
    ScreenKit kit;
    kit.signIn(QStringLiteral("ayse"));
    ASSERT_NE(kit.loadApplication(), nullptr);
    StudyStore& store = *kit.objects().studyStore;
    test::push(kit, kPlanner);
    ASSERT_NE(test::waitForItem(kit, QStringLiteral("plannerAddExam")), nullptr);
    ASSERT_TRUE(kit.click(QStringLiteral("plannerAddExam")));
    QQuickItem* submit = nullptr;
    // The lookup is repeated on each try, as the dialog's items may not exist right after the
    // click. The pointer it leaves in submit is used for the rest of the test.
    ASSERT_TRUE(kit.waitFor(
        [&] { return (submit = kit.findAnywhere(QStringLiteral("addExamSubmit"))) && submit->isVisible(); }));
    EXPECT_FALSE(submit->isEnabled());
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("addExamCourse"))));
    kit.type(QStringLiteral("fiz 102"));
    // A course alone is not enough, the date is still open.
    EXPECT_FALSE(submit->isEnabled());
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("addExamDate"))));
    QQuickItem* ok = nullptr;
    ASSERT_TRUE(
        kit.waitFor([&] { return (ok = kit.findAnywhere(QStringLiteral("dateOk"))) && ok->isVisible(); }));
    // The month and the weekdays in Turkish: the month the picker opens on, Monday first.
    const QDate shown = QDate::currentDate().addDays(7);
    // Written out here so that the expected names don't depend on the locale of the machine. QDate
    // counts months from 1 and the array from 0: November is month 11 and reads index 10, "Kasım".
    const char* months[] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                            "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
    // A missing item gives a text such as "(no dateMonthTitle)", so the failure names what was not
    // found and no null pointer is read.
    const auto textNamed = [&](const QString& name) {
        QQuickItem* item = kit.findAnywhere(name);
        return item ? item->property("text").toString() : QStringLiteral("(no %1)").arg(name);
    };
    const QString title =
        QString::fromUtf8(months[shown.month() - 1]) + QLatin1Char(' ') + QString::number(shown.year());
    EXPECT_EQ(textNamed(QStringLiteral("dateMonthTitle")), title);
    // The number in the object name counts from Sunday: dateWeekday0 reads "Paz" and dateWeekday6
    // "Cmt". The loop checks the names, not the order of the columns.
    const char* weekdays[] = {"Paz", "Pzt", "Sal", "Çar", "Per", "Cum", "Cmt"};
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(textNamed(QStringLiteral("dateWeekday%1").arg(day)), QString::fromUtf8(weekdays[day]));
    kit.settle(400);
    kit.picture(QStringLiteral("ai-planner-date-picker"));
    // No day is picked, so OK takes the one the picker opened with, a week from today. The stored
    // date below confirms it.
    ASSERT_TRUE(kit.click(ok));
    ASSERT_TRUE(kit.waitFor([&] { return submit->isEnabled(); }));
    kit.settle(300);
    kit.picture(QStringLiteral("ai-planner-add-exam"));
    ASSERT_TRUE(kit.click(submit));
    ASSERT_TRUE(kit.waitFor([&] { return store.exams().size() == 1; }));
    // The typed "fiz 102" loses its space and is put in capitals the Turkish way, where i becomes
    // the dotted İ. A plain upper-casing would give "FIZ102" and fail here.
    EXPECT_EQ(store.exams()[0].code, QStringLiteral("FİZ102"));
    EXPECT_EQ(store.exams()[0].name, QString());
    EXPECT_EQ(store.exams()[0].date.date(), QDate::currentDate().addDays(7));
}

// Loads the card by itself, without the application around it, and drives it from the store and
// from a clock the test sets.
TEST(TodayStudyCard, TakesNoSpaceWithoutTasksAndFollowsTicksAndTheDay) {
    ScreenKit kit;
    StudyStore& store = *kit.objects().studyStore;
    QQuickItem* card = kit.load(QStringLiteral("Zelvora/Ai/TodayStudyCard.qml"));
    ASSERT_NE(card, nullptr);
    // Without a plan the card must take no height, or it would leave a gap on the home screen.
    EXPECT_EQ(card->implicitHeight(), 0);

    const QDate today = QDate::currentDate();
    StudyPlan plan;
    plan.createdAt = QDateTime::currentDateTime();
    StudyTask first;
    first.day = today;
    first.course = QStringLiteral("MAT101");
    first.text = QStringLiteral("Konu: Türev");
    first.minutes = 60;
    // A copy takes the item id along with the other fields. The copies therefore get ids of their
    // own, as the store tells tasks apart by id.
    StudyTask second = first;
    second.itemId = nextStudyItemId();
    second.text = QStringLiteral("Konu: Limit");
    // Zero minutes stands for a task without a duration, so the picture shows a row of each kind.
    second.minutes = 0;
    StudyTask tomorrow = first;
    tomorrow.itemId = nextStudyItemId();
    tomorrow.day = today.addDays(1);
    tomorrow.text = QStringLiteral("Genel tekrar ve soru çözümü (yarın sınav)");
    // Two tasks are due today and one tomorrow. The card counts today's, hence "0 / 2" and two
    // rows.
    plan.tasks = {first, second, tomorrow};
    store.setPlan(plan);
    ASSERT_TRUE(kit.waitFor([&] { return card->implicitHeight() > 0; }));
    QQuickItem* subtitle = kit.find(QStringLiteral("todayStudySubtitle"));
    EXPECT_EQ(subtitle->property("text").toString(), QStringLiteral("0 / 2 görev tamam"));
    kit.pictures(QStringLiteral("ai-today-card"));
    const QList<QQuickItem*> rows = ScreenKit::findAllIn(card, QStringLiteral("studyTask"));
    ASSERT_EQ(rows.size(), 2);

    // Both tasks are read from the store's present plan at the time of the call. With the last
    // tick the count gives way to the praise, although tomorrow's task is still open.
    store.toggleTask(store.plan()->tasks[0]);
    store.toggleTask(store.plan()->tasks[1]);
    EXPECT_TRUE(kit.waitFor([&] {
        return subtitle->property("text").toString() == QStringLiteral("Hepsi tamam, helal olsun! 🎉");
    }));
    // Taking a tick back must bring the count back, now with one of two done.
    store.toggleTask(store.plan()->tasks[1]);
    EXPECT_TRUE(kit.waitFor(
        [&] { return subtitle->property("text").toString() == QStringLiteral("1 / 2 görev tamam"); }));
    // Ticks redraw the rows in place.
    EXPECT_EQ(ScreenKit::findAllIn(card, QStringLiteral("studyTask")), rows);
    EXPECT_TRUE(ScreenKit::findIn(rows[0], QStringLiteral("studyTaskCheck"))->property("checked").toBool());
    EXPECT_FALSE(ScreenKit::findIn(rows[1], QStringLiteral("studyTaskCheck"))->property("checked").toBool());

    // The clock passing midnight: tomorrow's task is today's now.
    auto* planner = card->findChild<StudyPlannerModel*>();
    ASSERT_NE(planner, nullptr);
    // One minute past midnight on the next day. Today's two tasks drop out with their ticks, and
    // the one left is open: "0 / 1".
    planner->setClock([today] { return QDateTime(today.addDays(1), QTime(0, 1)); });
    EXPECT_TRUE(kit.waitFor(
        [&] { return subtitle->property("text").toString() == QStringLiteral("0 / 1 görev tamam"); }));
    // Two days on, the plan has no task for the day and the card folds up again, though the plan
    // itself is still stored.
    planner->setClock([today] { return QDateTime(today.addDays(2), QTime(9, 0)); });
    EXPECT_TRUE(kit.waitFor([&] { return card->implicitHeight() == 0; }));
}

} // namespace
} // namespace zv
