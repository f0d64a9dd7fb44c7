/*
 * Checks how StudyStore reads, changes and saves its single JSON record of exams, plan and daily
 * minutes. The tests seed a record in a preferences store, build a StudyStore over it and look at
 * what was loaded, then change something and look at what was written. Saving goes on after a
 * setter returns, so test::settle() has to run before the preferences are read. An in-memory store
 * counts writes and can refuse them, while the restart test uses a real settings file.
 */
#include "ai/study_store.h"
#include "platform/prefs/memory_preferences_store.h"
#include "platform/prefs/settings_preferences_store.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {
// The key the record is stored under. A copy of an unreadable record goes under the same key with
// ".yedek" added.
const QString kKey = QStringLiteral("study.v1");
// What a date becomes when it is missing or can't be parsed: midnight on 1 January 2000, local
// time.
const QDateTime kFallback(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
} // namespace

// Until the copy of an unreadable record is stored, the record is not replaced; the
// store says so, and the next save tries again.
TEST(StudyStore, ARecordWhoseCopyCannotBeStoredIsNotReplaced) {
    MemoryPreferencesStore prefs;
    const QString damaged = QStringLiteral("{");
    prefs.seed(kKey, damaged);
    StudyStore store(&prefs);
    // Refuses the copy's key alone. The record's own key could still be written, so finding the
    // old text there shows that the store held back by itself.
    prefs.failWrite = [](const QString& key) { return key == kKey + ".yedek"; };
    store.setDailyMinutes(180);
    test::settle();
    EXPECT_EQ(prefs.getString(kKey), damaged);
    EXPECT_EQ(store.error(), unsavedOverUnreadableText);
    // An empty function refuses nothing, so the next save can store the copy and then the new
    // record.
    prefs.failWrite = {};
    store.setDailyMinutes(200);
    test::settle();
    EXPECT_EQ(prefs.getString(kKey + ".yedek"), damaged);
    // A second store over the same preferences shows that 200 was really written, not just held in
    // memory.
    EXPECT_EQ(StudyStore(&prefs).dailyMinutes(), 200);
}

TEST(StudyStore, LoadsWhatItCanAndKeepsDefaultsForTheRest) {
    // The parts are read in the order exams, plan, minutes, and reading stops at the first one of
    // a wrong type. With "plan":[] the two exams stay, but the 60 minutes after it are not taken
    // and the default 120 holds. The exam list is taken whole or not at all: a 7 beside a good
    // exam leaves none. A bad date does not make a record unreadable.
    const struct {
        const char* name;
        const char* stored; // nullptr: no record
        int exams;
        bool plan;
        int minutes;
        bool readable;
    } cases[] = {
        {"no record", nullptr, 0, false, 120, true},
        {"fractional minutes", R"({"dailyMinutes":90.7})", 0, false, 90, true},
        {"no minutes key", R"({"exams":[],"plan":null})", 0, false, 120, true},
        {"exam with bad date", R"({"exams":[{"code":"FIZ101","date":"yarın"}]})", 1, false, 120, true},
        {"plan not an object", R"({"exams":[{"code":"A"},{"name":"B"}],"plan":[],"dailyMinutes":60})", 2,
         false, 120, false},
        {"exam element not an object", R"({"exams":[{"code":"A"},7],"dailyMinutes":60})", 0, false, 120,
         false},
        {"exam code a number", R"({"exams":[{"code":101}],"plan":{},"dailyMinutes":60})", 0, false, 120,
         false},
        {"minutes a text", R"({"exams":[{"code":"A"}],"plan":{"tasks":[]},"dailyMinutes":"60"})", 1, true,
         120, false},
        {"not JSON", "{", 0, false, 120, false},
        {"top level array", "[]", 0, false, 120, false},
    };
    for (const auto& c : cases) {
        MemoryPreferencesStore prefs;
        if (c.stored)
            prefs.seed(kKey, QString::fromUtf8(c.stored));
        StudyStore store(&prefs);
        EXPECT_EQ(store.exams().size(), c.exams) << c.name;
        EXPECT_EQ(store.plan().has_value(), c.plan) << c.name;
        EXPECT_EQ(store.dailyMinutes(), c.minutes) << c.name;
        // Loading alone must not write, whatever the record looks like.
        EXPECT_EQ(prefs.writeCount, 0) << c.name;
        // An unreadable record is kept aside by the first save, a readable one is not.
        store.setDailyMinutes(180);
        test::settle();
        EXPECT_EQ(prefs.contains(kKey + ".yedek"), !c.readable) << c.name;
        if (!c.readable)
            EXPECT_EQ(prefs.getString(kKey + ".yedek"), QString::fromUtf8(c.stored)) << c.name;
    }

    MemoryPreferencesStore prefs;
    // The first exam has a date that can't be parsed, the second a plain day and no code.
    prefs.seed(kKey, QStringLiteral(R"({"exams":[{"code":"FIZ101","date":"yarın"},{"date":"2026-11-02"}]})"));
    StudyStore store(&prefs);
    EXPECT_EQ(store.exams()[0].date, kFallback);
    EXPECT_TRUE(store.exams()[0].name.isEmpty());
    // The record has no field for this: an exam loaded from it counts as the user's own.
    EXPECT_TRUE(store.exams()[0].userAdded);
    // A day without a time is read as midnight, local time.
    EXPECT_EQ(store.exams()[1].date, QDateTime(QDate(2026, 11, 2), QTime(0, 0), Qt::LocalTime));
}

TEST(StudyStore, TasksReadLeniently) {
    MemoryPreferencesStore prefs;
    // The flags "ai" and "done" appear as the text "true" and as the JSON value, the minutes as a
    // fraction and left out, and one day is no date.
    prefs.seed(kKey, QStringLiteral(R"({"plan":{"createdAt":"2026-11-01T10:00:00.000","ai":"true","tasks":[)"
                                    R"({"day":"2026-11-03","course":"MAT","text":"Tekrar","done":"true"},)"
                                    R"({"day":"2026-11-02","minutes":45.9,"done":true},)"
                                    R"({"day":"bozuk"}]}})"));
    StudyStore store(&prefs);
    ASSERT_TRUE(store.plan());
    const StudyPlan& plan = *store.plan();
    EXPECT_FALSE(plan.ai); // only the JSON true counts
    ASSERT_EQ(plan.tasks.size(), 3);
    EXPECT_EQ(plan.tasks[0].minutes, 0);
    EXPECT_FALSE(plan.tasks[0].done);
    // The fraction is cut off, not rounded: 45.9 gives 45. The missing minutes above give 0.
    EXPECT_EQ(plan.tasks[1].minutes, 45);
    EXPECT_TRUE(plan.tasks[1].done);
    EXPECT_EQ(plan.tasks[2].day, QDate(2000, 1, 1));
    // The tasks keep the order of the record, 3 November before 2 November, while days() sorts
    // them. The unreadable day is put on the fallback date and so comes first.
    EXPECT_EQ(plan.days(), (QList<QDate>{QDate(2000, 1, 1), QDate(2026, 11, 2), QDate(2026, 11, 3)}));
    EXPECT_EQ(plan.tasksOn(QDate(2026, 11, 3)).size(), 1);
}

TEST(StudyStore, ATickSurvivesARestartAndTheRecordKeepsItsShape) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("prefs.ini"));
    {
        auto prefs = test::runTask(SettingsPreferencesStore::open(path));
        StudyStore store(prefs.get());
        StudyPlan plan;
        // The 5 milliseconds check that the fraction is written with three digits, ".005".
        plan.createdAt = QDateTime(QDate(2026, 11, 1), QTime(10, 0, 0, 5), Qt::LocalTime);
        plan.ai = true;
        for (int i = 0; i < 3; ++i)
            plan.tasks.append(StudyTask{QDate(2026, 11, 2 + i), QStringLiteral("MAT101"),
                                        QStringLiteral("Tekrar"), 30, false});
        store.setPlan(plan);
        store.toggleTask(store.plan()->tasks[1]);
        StudyExam exam{QStringLiteral("MAT101"), QStringLiteral("Matematik"),
                       QDateTime(QDate(2026, 11, 20), QTime(0, 0), Qt::LocalTime)};
        store.addExam(exam);
        // Compares the whole text, so key order, spacing and number format are all fixed. Item ids
        // are not part of it; they belong to the running store.
        EXPECT_EQ(store.recordText(),
                  QStringLiteral(
                      R"({"exams":[{"code":"MAT101","name":"Matematik","date":"2026-11-20T00:00:00.000"}],)"
                      R"("plan":{"createdAt":"2026-11-01T10:00:00.005","ai":true,"tasks":[)"
                      R"({"day":"2026-11-02","course":"MAT101","text":"Tekrar","minutes":30,"done":false},)"
                      R"({"day":"2026-11-03","course":"MAT101","text":"Tekrar","minutes":30,"done":true},)"
                      R"({"day":"2026-11-04","course":"MAT101","text":"Tekrar","minutes":30,"done":false}]},)"
                      R"("dailyMinutes":120})"));
        // Waits until the file has been written. The block then ends and closes this store, so
        // what is read below can come from the file alone.
        test::runTask(prefs->flush());
    }
    auto prefs = test::runTask(SettingsPreferencesStore::open(path));
    StudyStore store(prefs.get());
    ASSERT_TRUE(store.plan());
    ASSERT_EQ(store.plan()->tasks.size(), 3);
    EXPECT_EQ(store.plan()->tasks[0].day, QDate(2026, 11, 2));
    EXPECT_FALSE(store.plan()->tasks[0].done);
    EXPECT_TRUE(store.plan()->tasks[1].done);
    EXPECT_TRUE(store.plan()->ai);
    EXPECT_EQ(store.exams().size(), 1);
    store.clearPlan();
    EXPECT_FALSE(store.plan());
    // A deleted plan stays in the record as null; the key is not dropped.
    EXPECT_TRUE(store.recordText().contains(QStringLiteral(R"("plan":null)")));
}

TEST(StudyStore, IdenticalItemsAreTakenOneAtATime) {
    MemoryPreferencesStore prefs;
    StudyStore store(&prefs);
    int notified = 0;
    QObject::connect(&store, &StudyStore::changed, [&] { ++notified; });
    const QDate day(2026, 12, 1);
    // Two exams equal in every field given here, so the id is the one thing that can tell them
    // apart.
    store.addExamItem(QStringLiteral("FIZ"), QStringLiteral("Fizik"), day);
    store.addExamItem(QStringLiteral("FIZ"), QStringLiteral("Fizik"), day);
    const auto first = store.exams()[0];
    const auto second = store.exams()[1];
    EXPECT_NE(first.itemId, second.itemId);
    store.removeExamItem(second.itemId);
    ASSERT_EQ(store.exams().size(), 1);
    // Removing by id must take the second and leave the first, which a search for equal values
    // could mix up.
    EXPECT_EQ(store.exams()[0].itemId, first.itemId);
    EXPECT_EQ(store.examsModel()->get(0).value("id").toULongLong(), first.itemId);

    StudyPlan plan;
    plan.tasks = {StudyTask{day, QStringLiteral("FIZ"), QStringLiteral("Oku"), 30},
                  StudyTask{day, QStringLiteral("FIZ"), QStringLiteral("Oku"), 30}};
    store.setPlan(plan);
    store.toggleTaskItem(store.plan()->tasks[1].itemId);
    EXPECT_FALSE(store.plan()->tasks[0].done);
    EXPECT_TRUE(store.plan()->tasks[1].done);
    // The same item keeps its id across the copy that toggling makes.
    EXPECT_EQ(store.tasksModel()->get(1).value("id").toULongLong(), plan.tasks[1].itemId);
    // One notification and one write per change.
    test::settle();
    // Two exams added, one removed, a plan set and a task ticked make five. The writes come to
    // five as well, though the test settles just once, at the end: they are not merged.
    EXPECT_EQ(notified, 5);
    EXPECT_EQ(prefs.writeCount, 5);
}

// The preferences pointer may be null. Setters then still change the values in memory, and there
// is nothing to save to.
TEST(StudyStore, WithoutPreferencesEverythingStaysInMemory) {
    StudyStore store(nullptr);
    store.setDailyMinutes(60);
    EXPECT_EQ(store.dailyMinutes(), 60);
    store.toggleTaskItem(1); // no plan: nothing happens
    EXPECT_FALSE(store.plan());
}
