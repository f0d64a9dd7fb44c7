// Plan inputs, both plan makers and the reading of the AI's plan.
#include "ai/study_plan.h"
#include "core/ai/ai_chat.h"
#include "core/ai/ai_error.h"
#include "support/run_task.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace zv {
namespace {

// All day offsets count from this moment, and the literal dates and weekday names in the tests
// below depend on it, so moving it means rewriting them. The time of 10:30 lets an exam at 08:00
// be over by the clock yet still on today's date.
const QDateTime kNow(QDate(2026, 11, 2), QTime(10, 30)); // a Monday

// The defaults describe an exam the user added, at midnight and without a name. Pass a time where
// two exams share a day and their order matters.
StudyExam exam(const QString& code, int inDays, const QString& name = {}, bool user = true,
               QTime at = QTime(0, 0)) {
    StudyExam e;
    e.code = code;
    e.name = name;
    e.date = QDateTime(kNow.date().addDays(inDays), at);
    e.userAdded = user;
    return e;
}

// Flattens one day's tasks to "course|text|minutes" in list order, so comparing with a string list
// also checks the order within the day.
QStringList texts(const QList<StudyTask>& tasks, const QDate& day) {
    QStringList out;
    for (const StudyTask& t : tasks) {
        if (t.day == day)
            out << t.course + QLatin1Char('|') + t.text + QLatin1Char('|') + QString::number(t.minutes);
    }
    return out;
}

TEST(UpcomingExams, OneExamPerCourseFromTodayOnInDateOrder) {
    PlannedExam portal{QStringLiteral("MAT101"), QStringLiteral("Matematik"),
                       QDateTime(kNow.date().addDays(5), QTime(9, 0))};
    PlannedExam past{QStringLiteral("FIZ101"), QStringLiteral("Fizik"),
                     QDateTime(kNow.date().addDays(-1), QTime(9, 0))};
    // Set against the portal's exams, MAT101 is earlier here (day 2 against day 5) and TAR101
    // falls at the very same minute. KIM101 was at 08:00 today, before kNow. The entry without a
    // code has to be told apart by its name.
    const QList<StudyExam> own = {exam(QStringLiteral("MAT101"), 2),
                                  exam(QStringLiteral("KIM101"), 0, {}, true, QTime(8, 0)),
                                  exam(QString(), 4, QStringLiteral("Staj sunumu")),
                                  exam(QStringLiteral("TAR101"), 3, {}, true, QTime(9, 0))};
    PlannedExam sameTime{QStringLiteral("TAR101"), QStringLiteral("Tarih"),
                         QDateTime(kNow.date().addDays(3), QTime(9, 0))};
    const QList<StudyExam> merged = mergeExams({portal, past, sameTime}, own);
    // Merging only joins the lists, 3 + 4 entries with the portal's first; past exams and repeated
    // courses are still in.
    ASSERT_EQ(merged.size(), 7);
    EXPECT_FALSE(merged[0].userAdded);
    // Seven entries shrink to four: FIZ101 was yesterday, and MAT101 and TAR101 each lose one of
    // their two.
    const QList<StudyExam> up = upcomingExams(merged, kNow);
    // The trailing + or - tells whether the user's or the portal's exam survived, which the course
    // key alone would not show.
    QStringList keys;
    for (const StudyExam& e : up)
        keys << examCourseKey(e) + (e.userAdded ? QStringLiteral("+") : QStringLiteral("-"));
    // An exam earlier today still counts; the earliest of MAT101 wins; at the
    // same time the portal's exam goes first.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("KIM101+"), QStringLiteral("MAT101+"),
                                 QStringLiteral("TAR101-"), QStringLiteral("Staj sunumu+")}));
}

TEST(TopicsFromAnalyses, TermsFirstOtherwiseFirstSentencesOnceEachAtMost25) {
    // Three spellings of one term, one of them padded. The capital Ü means an ASCII-only case
    // comparison would not be enough to join them.
    QJsonArray terms;
    terms.append(QJsonObject{{QStringLiteral("term"), QStringLiteral(" Türev ")},
                             {QStringLiteral("definition"), QStringLiteral("x")}});
    terms.append(QJsonObject{{QStringLiteral("term"), QStringLiteral("TÜREV")}});
    terms.append(QJsonObject{{QStringLiteral("term"), QStringLiteral("türev")}});
    QJsonArray pages;
    pages.append(QJsonObject{{QStringLiteral("page"), 1},
                             {QStringLiteral("summary"), QStringLiteral("Yok sayılır. Çünkü terimler var")}});
    CourseAnalysis withTerms{QStringLiteral("a1"),
                             QStringLiteral("MAT101"),
                             QStringLiteral("a.pdf"),
                             QJsonObject{{QStringLiteral("terms"), terms}, {QStringLiteral("pages"), pages}},
                             {}};
    // This analysis has no terms, so its page summaries supply the topics. The first is cut at the
    // exclamation mark; the second has no sentence end and is 70 characters long, so it is
    // shortened to 60 plus an ellipsis.
    QJsonArray summaries;
    summaries.append(
        QJsonObject{{QStringLiteral("page"), 1},
                    {QStringLiteral("summary"), QStringLiteral("Limit kavramı! Sonra süreklilik.")}});
    summaries.append(
        QJsonObject{{QStringLiteral("page"), 2}, {QStringLiteral("summary"), QString(70, QLatin1Char('u'))}});
    CourseAnalysis withPages{QStringLiteral("a2"),
                             QStringLiteral("MAT101"),
                             QStringLiteral("b.pdf"),
                             QJsonObject{{QStringLiteral("pages"), summaries}},
                             {}};
    const QStringList topics = topicsFromAnalyses({withTerms, withPages});
    // Case variants of one term count once; summaries of an analysis with terms are ignored.
    EXPECT_EQ(topics, (QStringList{QStringLiteral("Türev"), QStringLiteral("Limit kavramı"),
                                   QString(60, QLatin1Char('u')) + QStringLiteral("…")}));

    // Thirty distinct terms, so the limit and not the duplicate check does the cutting: Konu 0 to
    // Konu 24 remain.
    QJsonArray many;
    for (int i = 0; i < 30; ++i)
        many.append(QJsonObject{{QStringLiteral("term"), QStringLiteral("Konu %1").arg(i)}});
    CourseAnalysis big{QStringLiteral("a3"),
                       QStringLiteral("MAT101"),
                       QStringLiteral("c.pdf"),
                       QJsonObject{{QStringLiteral("terms"), many}},
                       {}};
    const QStringList capped = topicsFromAnalyses({big});
    EXPECT_EQ(capped.size(), 25);
    EXPECT_EQ(capped.last(), QStringLiteral("Konu 24"));
}

TEST(PlanEndDate, LatestExamButAtMostThirteenDaysAhead) {
    // Without exams the plan ends on the day it starts.
    EXPECT_EQ(planEndDate({}, kNow), kNow.date());
    EXPECT_EQ(planEndDate({exam(QStringLiteral("A"), 3)}, kNow), kNow.date().addDays(3));
    // Day 20 is cut to day 13, which makes a plan of at most 14 days counting today. An exam
    // beyond that does not stretch it.
    EXPECT_EQ(planEndDate({exam(QStringLiteral("A"), 3), exam(QStringLiteral("B"), 20)}, kNow),
              kNow.date().addDays(13));
}

TEST(SimplePlan, Table) {
    const QDate today = kNow.date();
    {
        SCOPED_TRACE("3 and 20 days at 120 minutes");
        // Two exams share the 120 minutes at 60 each. The empty map means no topics are known, so
        // the tasks carry the general reading text.
        const QList<StudyTask> tasks =
            buildSimplePlan(120, {exam(QStringLiteral("A"), 3), exam(QStringLiteral("B"), 20)}, kNow, {});
        EXPECT_EQ(tasks.last().day, today.addDays(13));
        EXPECT_EQ(texts(tasks, today),
                  (QStringList{QStringLiteral("A|Ders notlarını oku, özet çıkar ve soru çöz|60"),
                               QStringLiteral("B|Ders notlarını oku, özet çıkar ve soru çöz|60")}));
        // The day before A's exam: A switches to general revision, while B, still far off, keeps
        // its normal task.
        EXPECT_EQ(texts(tasks, today.addDays(2)),
                  (QStringList{QStringLiteral("A|Genel tekrar ve soru çözümü (yarın sınav)|60"),
                               QStringLiteral("B|Ders notlarını oku, özet çıkar ve soru çöz|60")}));
        // On its exam day A gets no task any more, and B takes the whole 120 minutes.
        EXPECT_EQ(texts(tasks, today.addDays(3)),
                  (QStringList{QStringLiteral("B|Ders notlarını oku, özet çıkar ve soru çöz|120")}));
        EXPECT_EQ(texts(tasks, today.addDays(13)).size(), 1);
        // Days 0 to 2 have two tasks each, and days 3 to 13 have B alone: 6 + 11 = 17.
        EXPECT_EQ(tasks.size(), 3 * 2 + 11);
    }
    {
        SCOPED_TRACE("60-minute budget: the nearest pending exam alone");
        // Splitting 60 minutes in two would give 30 each, so the nearer exam gets the day to
        // itself. B's turn comes on day 3, when A is no longer pending.
        const QList<StudyTask> tasks =
            buildSimplePlan(60, {exam(QStringLiteral("A"), 3), exam(QStringLiteral("B"), 5)}, kNow, {});
        EXPECT_EQ(texts(tasks, today),
                  (QStringList{QStringLiteral("A|Ders notlarını oku, özet çıkar ve soru çöz|60")}));
        EXPECT_EQ(texts(tasks, today.addDays(3)),
                  (QStringList{QStringLiteral("B|Ders notlarını oku, özet çıkar ve soru çöz|60")}));
    }
    {
        SCOPED_TRACE("90 split in two rounds to 45; topics cycle");
        const QMap<QString, QStringList> topics{
            {QStringLiteral("A"), {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")}}};
        // Six study days for three topics: days 0 to 2 introduce them as "Konu", days 3 and 4
        // start over as "Tekrar", and day 5, the eve of the exam, is general revision whatever
        // topic would come next.
        const QList<StudyTask> tasks = buildSimplePlan(90, {exam(QStringLiteral("A"), 6)}, kNow, topics);
        QStringList got;
        for (const StudyTask& t : tasks)
            got << t.text;
        EXPECT_EQ(got, (QStringList{QStringLiteral("Konu: t1"), QStringLiteral("Konu: t2"),
                                    QStringLiteral("Konu: t3"), QStringLiteral("Tekrar: t1"),
                                    QStringLiteral("Tekrar: t2"),
                                    QStringLiteral("Genel tekrar ve soru çözümü (yarın sınav)")}));
        // With a single exam nothing is divided, so it gets the full budget.
        EXPECT_EQ(tasks[0].minutes, 90);
    }
    {
        SCOPED_TRACE("an exam tomorrow and one today");
        // An exam today gets no study time even though it still counts as upcoming. The one
        // tomorrow is on its eve already and gets the whole budget.
        const QList<StudyTask> tasks =
            buildSimplePlan(120, {exam(QStringLiteral("K"), 0), exam(QStringLiteral("A"), 1)}, kNow, {});
        EXPECT_EQ(texts(tasks, today),
                  (QStringList{QStringLiteral("A|Genel tekrar ve soru çözümü (yarın sınav)|120")}));
        EXPECT_EQ(tasks.size(), 1);
        EXPECT_TRUE(buildSimplePlan(120, {exam(QStringLiteral("K"), 0)}, kNow, {}).isEmpty());
    }
    {
        SCOPED_TRACE("odd budgets round halves away from zero");
        // 135 / 2 is 67.5, which becomes 68; cutting off the fraction would give 67.
        const QList<StudyTask> tasks =
            buildSimplePlan(135, {exam(QStringLiteral("A"), 3), exam(QStringLiteral("B"), 4)}, kNow, {});
        EXPECT_EQ(tasks[0].minutes, 68);
    }
}

TEST(PlanReply, Table) {
    const QDate end = kNow.date().addDays(10);
    // An empty day means the line must yield no task, and minutes is then not looked at.
    struct Case {
        const char* name;
        QString line;
        std::optional<QDate> day;
        int minutes = 0;
    };
    // Minutes are clamped to 5..600, so 2 gives 5 and 900 gives 600, but a number of four digits
    // makes the whole line unreadable instead of being clamped. The unit is optional, with or
    // without a blank before it. Lines outside today to the end date are dropped; the end date
    // itself, 12 November, still counts.
    const QList<Case> cases = {
        {"plain", QStringLiteral("2026-11-03 | MAT101 | 60 | Türev"), QDate(2026, 11, 3), 60},
        {"bullet, marks and code ticks", QStringLiteral("  - **2026-11-04** | `MAT101` | 45 | Limit"),
         QDate(2026, 11, 4), 45},
        {"before today", QStringLiteral("2026-11-01 | MAT101 | 60 | Eski"), std::nullopt},
        {"after the span", QStringLiteral("2026-11-13 | MAT101 | 60 | Geç"), std::nullopt},
        {"last day of the span", QStringLiteral("2026-11-12 | MAT101 | 60 | Son gün"), QDate(2026, 11, 12),
         60},
        {"2 minutes", QStringLiteral("2026-11-03 | MAT101 | 2 | Az"), QDate(2026, 11, 3), 5},
        {"900 minutes", QStringLiteral("2026-11-03 | MAT101 | 900 | Çok"), QDate(2026, 11, 3), 600},
        {"four digits", QStringLiteral("2026-11-03 | MAT101 | 1000 | Çok"), std::nullopt},
        {"dk", QStringLiteral("2026-11-03 | MAT101 | 30 dk | Kısa"), QDate(2026, 11, 3), 30},
        {"dakika", QStringLiteral("2026-11-03 | MAT101 | 30dakika | Kısa"), QDate(2026, 11, 3), 30},
        {"no text", QStringLiteral("2026-11-03 | MAT101 | 30 |   "), std::nullopt},
        {"wide blanks", QStringLiteral("\u00A02026-11-05\u2003|\u00A0MAT101 | 40 | Geniş boşluk\u3000"),
         QDate(2026, 11, 5), 40},
        {"prose", QStringLiteral("İşte planın:"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<StudyTask> tasks = parsePlanReply(c.line, kNow, end);
        if (!c.day) {
            EXPECT_TRUE(tasks.isEmpty());
            continue;
        }
        // Stops this test before the index below if the line was not read.
        ASSERT_EQ(tasks.size(), 1);
        EXPECT_EQ(tasks[0].day, *c.day);
        EXPECT_EQ(tasks[0].minutes, c.minutes);
        EXPECT_EQ(tasks[0].course, QStringLiteral("MAT101"));
        EXPECT_FALSE(tasks[0].done);
    }
    // The table does not compare the task's text, so this checks apart from it that the
    // ideographic space U+3000 is trimmed from the end.
    const QList<StudyTask> wide =
        parsePlanReply(QStringLiteral("2026-11-05\u2003|\u00A0MAT101 | 40 | Geniş boşluk\u3000"), kNow, end);
    ASSERT_EQ(wide.size(), 1);
    EXPECT_EQ(wide[0].text, QStringLiteral("Geniş boşluk"));
}

TEST(PlanReply, DatesOutOfRangeCarryOver) {
    struct Case {
        QDateTime now;
        QString date;
        QDate day;
    };
    const QDateTime feb2026(QDate(2026, 2, 25), QTime(9, 0));
    const QDateTime feb2028(QDate(2028, 2, 25), QTime(9, 0));
    const QDateTime dec2026(QDate(2026, 12, 28), QTime(9, 0));
    const QDateTime mar2026(QDate(2026, 2, 27), QTime(9, 0));
    // Days and months past their range roll on instead of being refused. February 2026 has 28
    // days, so the 30th is 2 March; in the leap year 2028 it is 1 March. Month 13 is January of
    // the next year, and day 0 is the last day of the month before.
    const QList<Case> cases = {
        {feb2026, QStringLiteral("2026-02-30"), QDate(2026, 3, 2)},
        {feb2028, QStringLiteral("2028-02-30"), QDate(2028, 3, 1)},
        {dec2026, QStringLiteral("2026-13-02"), QDate(2027, 1, 2)},
        {mar2026, QStringLiteral("2026-03-00"), QDate(2026, 2, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toStdString());
        // Each case brings its own current time, because the date must lie within the plan's span
        // after it has rolled over.
        const QList<StudyTask> tasks =
            parsePlanReply(c.date + QStringLiteral(" | A | 30 | x"), c.now, c.now.date().addDays(13));
        ASSERT_EQ(tasks.size(), 1);
        EXPECT_EQ(tasks[0].day, c.day);
    }
}

TEST(PlanReply, SortsByDayKeepingTheReplysOrderWithinADay) {
    // The first line ends in CR LF and the others in LF, and the later day comes first. B and C
    // share a day, so an unstable sort could swap them.
    const QString reply = QStringLiteral(
        "2026-11-04 | A | 30 | ikinci gün\r\n2026-11-03 | B | 30 | bir\n2026-11-03 | C | 30 | iki\n");
    const QList<StudyTask> tasks = parsePlanReply(reply, kNow, kNow.date().addDays(13));
    ASSERT_EQ(tasks.size(), 3);
    EXPECT_EQ(tasks[0].course, QStringLiteral("B"));
    EXPECT_EQ(tasks[1].course, QStringLiteral("C"));
    EXPECT_EQ(tasks[2].text, QStringLiteral("ikinci gün"));
}

TEST(PlanPrompt, HeadTopicsAndTheLineBudget) {
    // One exam each with code and name, with a name alone, and with a code alone. The last keeps
    // its empty brackets in the prompt, and its date, six days ahead, sets the end of the plan.
    const QList<StudyExam> exams = {exam(QStringLiteral("MAT101"), 3, QStringLiteral("Matematik")),
                                    exam(QString(), 5, QStringLiteral("Staj sunumu")),
                                    exam(QStringLiteral("FIZ101"), 6)};
    // Only MAT101 has topics, so the prompt must show no topic line for the other two.
    const QMap<QString, QStringList> topics{
        {QStringLiteral("MAT101"), {QStringLiteral("Türev"), QStringLiteral("Limit")}}};
    const QString prompt = buildPlanPrompt(90, exams, kNow, topics);
    EXPECT_TRUE(prompt.startsWith(QStringLiteral(
        "Sınavlarım için gün gün bir çalışma planı hazırla.\nBugün: 2026-11-02 (Pazartesi). Plan 2026-11-02 "
        "ile "
        "2026-11-08 arasını kapsasın.\nGünde toplam yaklaşık 90 dakika çalışabiliyorum.\nSınavlarım:\n"
        "- MAT101 (Matematik): 2026-11-05 Perşembe\n- Staj sunumu: 2026-11-07 Cumartesi\n- FIZ101 (): "
        "2026-11-08 Pazar\n"
        "Ders notlarımdaki konular:\nMAT101: Türev; Limit\nKurallar: ")));
    const qsizetype rules = prompt.indexOf(QStringLiteral("Kurallar: "));
    // Pins the length of the closing rules, so changing their wording by even one character needs
    // a new number here. The rules text is the last part of the prompt.
    EXPECT_EQ(prompt.size() - rules, 473);

    // Many courses with long topic lists: each line is cut to the budget.
    QList<StudyExam> many;
    // The trailing underscore is there because long is a keyword. One course's topics take 25 * 40
    // characters plus separators, so ten courses run past 10000, far more than the prompt may
    // hold.
    QMap<QString, QStringList> long_;
    for (int i = 0; i < 10; ++i) {
        const QString code = QStringLiteral("DRS%1").arg(100 + i);
        many.append(exam(code, 2 + i));
        long_.insert(code, QStringList(25, QString(40, QLatin1Char('k'))));
    }
    const QString cut = buildPlanPrompt(120, many, kNow, long_);
    // The whole prompt stays within 3800 characters, and the ellipsis right before a line break
    // shows that topic lines were shortened to get there.
    EXPECT_LE(cut.size(), 3800);
    EXPECT_TRUE(cut.contains(QStringLiteral("…\n")));

    // A budget of 20 or less: the header without any line.
    QList<StudyExam> crowd;
    QMap<QString, QStringList> crowdTopics;
    // The remainder keeps all 150 exams within 1 to 13 days ahead, so they all fall inside the
    // plan's span.
    for (int i = 0; i < 150; ++i) {
        const QString code = QStringLiteral("C%1").arg(i);
        crowd.append(exam(code, 1 + i % 13));
        crowdTopics.insert(code, {QStringLiteral("konu")});
    }
    const QString none = buildPlanPrompt(120, crowd, kNow, crowdTopics);
    // The rules follow the heading directly: every course has a topic, yet there is too little
    // room per line to write one.
    EXPECT_TRUE(none.contains(QStringLiteral("Ders notlarımdaki konular:\nKurallar: ")));
}

TEST(PlanDayHeader, TodayTomorrowAndOtherDays) {
    EXPECT_EQ(planDayHeader(QDate(2026, 11, 2), kNow), QStringLiteral("Bugün · 2 Kasım Pazartesi"));
    EXPECT_EQ(planDayHeader(QDate(2026, 11, 3), kNow), QStringLiteral("Yarın · 3 Kasım Salı"));
    // Yesterday has no word of its own and gets the plain form, as does a date in another year,
    // which is shown without the year.
    EXPECT_EQ(planDayHeader(QDate(2026, 11, 1), kNow), QStringLiteral("1 Kasım Pazar"));
    EXPECT_EQ(planDayHeader(QDate(2027, 1, 10), kNow), QStringLiteral("10 Ocak Pazar"));
}

// Plays the AI for the plan tests. A set error wins over a reply, and with neither set the call
// throws something other than an AiError. The members can be changed between calls to script the
// next answer.
class ScriptedPlanAi : public AiChat {
public:
    std::optional<QString> reply;
    std::optional<AiError> error;
    QList<QList<AiChatMessage>> requests;
    QStringList courses;
    QCoro::Task<AiChatReply> chat(QList<AiChatMessage> messages, QString course) override {
        // Written down before any throw, so failed calls are counted in requests too.
        requests.append(messages);
        courses.append(course);
        if (error)
            throw *error;
        if (!reply)
            throw std::runtime_error("bozuk cevap");
        AiChatReply r;
        r.reply = *reply;
        co_return r;
    }
};

TEST(StudyStorePlans, SimpleAndAiPlansReplaceTheOldOneOnlyWhenTheyGiveTasks) {
    StudyStore store(nullptr);
    int notes = 0;
    QObject::connect(&store, &StudyStore::changed, [&] { ++notes; });
    // The exam was two days ago, so no tasks come out. The store must then neither set an empty
    // plan nor announce a change.
    store.makeSimplePlan({exam(QStringLiteral("A"), -2)}, kNow, {});
    EXPECT_FALSE(store.plan().has_value());
    EXPECT_EQ(notes, 0);

    // The same course twice: the earlier exam wins, so the plan covers days 0 to 2 with one task
    // each, the three checked below. Planning for day 5 would give more.
    const QList<StudyExam> exams = {exam(QStringLiteral("A"), 3), exam(QStringLiteral("A"), 5)};
    store.makeSimplePlan(exams, kNow, {});
    ASSERT_TRUE(store.plan().has_value());
    EXPECT_FALSE(store.plan()->ai);
    EXPECT_EQ(store.plan()->createdAt, kNow);
    EXPECT_EQ(store.plan()->tasks.size(), 3);

    ScriptedPlanAi ai;
    // Readable text without a single plan line. The call returns false and sets its own error
    // text, and the simple plan made above must stay in place.
    ai.reply = QStringLiteral("Selam!\nBurada plan yok.");
    EXPECT_FALSE(test::runTask(store.makeAiPlan(ai, exams, kNow, {})));
    EXPECT_EQ(store.error(), std::optional<QString>(StudyStore::unreadablePlanText));
    EXPECT_FALSE(store.plan()->ai);
    EXPECT_FALSE(store.busy());
    ASSERT_EQ(ai.requests.size(), 1);
    // The prompt travels as one user message, under a fixed title in place of a course name.
    ASSERT_EQ(ai.requests[0].size(), 1);
    EXPECT_TRUE(ai.requests[0][0].isUser);
    EXPECT_EQ(ai.courses[0], QStringLiteral("Çalışma planı"));

    // An AiError does not escape: its message becomes the store's error, and the old plan is kept.
    ai.error = AiError(QStringLiteral("Günlük hakkın bitti."), false);
    EXPECT_FALSE(test::runTask(store.makeAiPlan(ai, exams, kNow, {})));
    EXPECT_EQ(store.error(), std::optional<QString>(QStringLiteral("Günlük hakkın bitti.")));
    EXPECT_FALSE(store.plan()->ai);

    // Needed because ScriptedPlanAi would otherwise throw the old error before looking at the new
    // reply.
    ai.error.reset();
    ai.reply = QStringLiteral("2026-11-03 | A | 50 | Türev\n2026-11-04 | A | 50 | Limit");
    EXPECT_TRUE(test::runTask(store.makeAiPlan(ai, exams, kNow, {})));
    EXPECT_TRUE(store.plan()->ai);
    // A success also clears the error that the failed call before it left behind.
    EXPECT_FALSE(store.error().has_value());
    EXPECT_EQ(store.plan()->tasks.size(), 2);

    // Neither error nor reply is set now, so the call throws a std::runtime_error. That kind
    // passes through to the caller, but the store must still leave its busy state, or it would
    // look occupied from then on, and must keep the AI plan.
    ai.reply.reset();
    EXPECT_THROW(test::runTask(store.makeAiPlan(ai, exams, kNow, {})), std::runtime_error);
    EXPECT_FALSE(store.busy());
    EXPECT_TRUE(store.plan()->ai);

    // Nothing upcoming: no request at all.
    const int before = int(ai.requests.size());
    // The count is compared with the one taken before the call, since all four earlier calls,
    // failed ones included, are in the list.
    EXPECT_FALSE(test::runTask(store.makeAiPlan(ai, {exam(QStringLiteral("A"), -1)}, kNow, {})));
    EXPECT_EQ(ai.requests.size(), before);
}

} // namespace
} // namespace zv
