/*
 * Builds a day-by-day study plan from exam dates and course topics, either by simple rules or from
 * an AI reply. Exams are merged, filtered and sorted first, since the planners rely on the soonest
 * exam coming first and on one exam per course. The AI path writes a prompt with a fixed line
 * format, waits for the answer and parses only the lines that keep to it. Both paths end by
 * handing a finished plan to the store.
 */
#include "ai/study_plan.h"

#include "academics/analysis_result.h"
#include "academics/course_store.h"
#include "core/ai/ai_chat.h"
#include "core/ai/ai_error.h"
#include "core/ui/date_format.h"
#include "platform/json/iso_date_time.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

// 473 characters; the prompt's length budget counts on it.
const QString kRules = QStringLiteral("Kurallar: Sınavı yakın olan derse öncelik ver. Sınavdan önceki gün o "
                                      "dersin genel tekrarı ve soru çözümü "
                                      "olsun. Sınav günü o derse yeni konu koyma. Günde en fazla 3 görev. "
                                      "Görevler kısa ve somut olsun (en fazla 70 "
                                      "karakter), konu listesi verilen derslerde konuları sırayla "
                                      "dağıt.\nSADECE şu biçimde satırlar yaz, başlık, "
                                      "açıklama ya da başka hiçbir şey yazma:\nYYYY-AA-GG | DERS KODU | "
                                      "dakika | görev\nÖrnek: 2026-11-02 | FCS109 | "
                                      "60 | Türev kuralları: konu tekrarı ve 10 soru");

// The wide whitespace class of the replies' grammar (QRegularExpression's \s
// is narrower): Unicode spaces, line terminators, the BOM.
const QString kWs = QStringLiteral("[\\t\\n\\v\\f\\r \\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
                                   "\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]");

QDate dayOf(const QDateTime& time) {
    // The date is taken as the time itself states it, with no conversion, so exam times and now
    // are compared by the calendar day each of them shows.
    return time.date();
}

// A date whose month or day may lie outside its range carries over.
QDate lenientDate(int year, int month, int day) {
    // Months are counted from year 0 so that overflow moves the year, and the day is then added to
    // the first of the month. 2026-13-01 becomes 2027-01-01, 2026-00-10 becomes 2025-12-10 and
    // 2026-02-30 becomes 2026-03-02.
    const int monthIndex = year * 12 + (month - 1);
    const int y = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
    const int m = monthIndex - y * 12 + 1;
    return QDate(y, m, 1).addDays(day - 1);
}

QString firstSentence(const QString& text) {
    qsizetype end = text.size();
    // The earliest of the three marks ends the sentence and is itself left out. Text without a
    // mark is taken whole, then cut to 60 characters plus an ellipsis if longer.
    for (QChar stop : {QLatin1Char('.'), QLatin1Char('!'), QLatin1Char('?')}) {
        const qsizetype at = text.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    QString sentence = text.left(end);
    if (sentence.size() > 60)
        sentence = sentence.left(60) + QStringLiteral("…");
    return sentence;
}

} // namespace

// The identity of a course throughout the plan: duplicates, topic counters and task names go by
// it. An exam without a code is known by its name.
QString examCourseKey(const StudyExam& exam) {
    return exam.code.isEmpty() ? exam.name : exam.code;
}

QString planWeekdayName(int dayOfWeek) {
    return turkishWeekdayName(dayOfWeek);
}

QList<StudyExam> mergeExams(const QList<PlannedExam>& planned, const QList<StudyExam>& own) {
    QList<StudyExam> all;
    for (const PlannedExam& p : planned) {
        StudyExam e;
        e.code = p.code;
        e.name = p.name;
        e.date = p.start;
        e.userAdded = false;
        all.append(e);
    }
    // Own exams come after the planned ones on purpose: upcomingExams sorts stably and keeps the
    // first per course, so at equal times the planned exam wins.
    all.append(own);
    return all;
}

QList<StudyExam> upcomingExams(const QList<StudyExam>& exams, const QDateTime& now) {
    const QDate today = dayOf(now);
    QList<StudyExam> kept;
    for (const StudyExam& e : exams) {
        // Compared by day, so an exam held earlier today still counts as upcoming.
        if (e.date.isValid() && dayOf(e.date) >= today)
            kept.append(e);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const StudyExam& a, const StudyExam& b) { return a.date < b.date; });
    QList<StudyExam> result;
    QSet<QString> seen;
    // The list is sorted by time here, so the first exam met for a course is its soonest and later
    // ones are dropped.
    for (const StudyExam& e : kept) {
        const QString key = examCourseKey(e);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(e);
    }
    return result;
}

QStringList topicsFromAnalyses(const QList<CourseAnalysis>& analyses) {
    QStringList topics;
    QSet<QString> taken;
    // Takes a topic unless it is blank, already present or beyond kMaxTopics. Lower case is used
    // only for the comparison; the first spelling met is the one kept.
    auto offer = [&](const QString& raw) {
        const QString text = raw.trimmed();
        if (text.isEmpty() || topics.size() >= kMaxTopics)
            return;
        const QString folded = text.toLower();
        if (taken.contains(folded))
            return;
        taken.insert(folded);
        topics.append(text);
    };
    for (const CourseAnalysis& analysis : analyses) {
        const AnalysisResult result = AnalysisResult::fromJson(analysis.result);
        // Page summaries stand in only for an analysis that has no terms, decided for each
        // analysis separately.
        if (!result.terms.isEmpty()) {
            for (const Term& t : result.terms)
                offer(t.term);
        } else {
            for (const PageSummary& p : result.pages)
                offer(firstSentence(p.summary));
        }
    }
    return topics;
}

PlanInputs collectPlanInputs(const QList<PlannedExam>& planned, const QList<StudyExam>& own,
                             const CourseStore* courses, const QDateTime& now) {
    PlanInputs inputs;
    inputs.exams = upcomingExams(mergeExams(planned, own), now);
    // Without a store the exams are still returned, and the plan falls back to tasks without
    // topics.
    if (!courses)
        return inputs;
    for (const StudyExam& e : inputs.exams) {
        // Analyses are looked up by course code, so an exam known only by its name gets no topics.
        if (e.code.isEmpty() || inputs.topics.contains(e.code))
            continue;
        const QStringList topics = topicsFromAnalyses(courses->analysesOf(e.code));
        if (!topics.isEmpty())
            inputs.topics.insert(e.code, topics);
    }
    return inputs;
}

QDate planEndDate(const QList<StudyExam>& exams, const QDateTime& now) {
    const QDate today = dayOf(now);
    QDate last = today;
    for (const StudyExam& e : exams) {
        if (e.date.isValid() && dayOf(e.date) > last)
            last = dayOf(e.date);
    }
    // Today counts as the first day, so a plan covers at most kMaxPlanDays days. With no valid
    // exam ahead it ends today.
    return std::min(last, today.addDays(kMaxPlanDays - 1));
}

QList<StudyTask> buildSimplePlan(int dailyMinutes, const QList<StudyExam>& exams, const QDateTime& now,
                                 const QMap<QString, QStringList>& topics) {
    // Expects exams in the order upcomingExams gives, soonest first; pending keeps that order, so
    // the nearest exams get the time.
    QList<StudyTask> tasks;
    QHash<QString, int> counters;
    const QDate end = planEndDate(exams, now);
    for (QDate d = dayOf(now); d <= end; d = d.addDays(1)) {
        QList<StudyExam> pending;
        for (const StudyExam& e : exams) {
            // Strictly later than d, so nothing is planned for a course on its exam day. A day
            // with no exam after it gets no task.
            if (dayOf(e.date) > d)
                pending.append(e);
        }
        if (pending.isEmpty())
            continue;
        // The day is split between the two nearest exams only from 90 minutes up: 120 minutes give
        // two tasks of 60, while 75 give one of 75. Rounding can add a minute, as 95 gives 48
        // twice.
        const int take = pending.size() >= 2 && dailyMinutes >= 90 ? 2 : 1;
        const int minutes = int(std::lround(double(dailyMinutes) / take));
        for (int k = 0; k < take; ++k) {
            const StudyExam& e = pending[k];
            const QString key = examCourseKey(e);
            StudyTask task;
            task.day = d;
            task.course = key;
            task.minutes = minutes;
            const QStringList list = topics.value(e.code);
            // The day before an exam is for general review and uses up no topic, so the counter
            // stays where it is.
            if (d.daysTo(dayOf(e.date)) == 1) {
                task.text = QStringLiteral("Genel tekrar ve soru çözümü (yarın sınav)");
            } else if (list.isEmpty()) {
                task.text = QStringLiteral("Ders notlarını oku, özet çıkar ve soru çöz");
            } else {
                // The counter runs per course over the whole plan. With 3 topics, uses 0 to 2
                // introduce them in order, and uses 3 and 4 repeat the first and second as review.
                // The list is not empty here, so the modulo is defined.
                const int i = counters.value(key, 0);
                counters.insert(key, i + 1);
                const int n = int(list.size());
                task.text =
                    i < n ? QStringLiteral("Konu: ") + list[i] : QStringLiteral("Tekrar: ") + list[i % n];
            }
            tasks.append(task);
        }
    }
    return tasks;
}

QString buildPlanPrompt(int dailyMinutes, const QList<StudyExam>& exams, const QDateTime& now,
                        const QMap<QString, QStringList>& topics) {
    const QDate today = dayOf(now);
    const QDate end = planEndDate(exams, now);
    QString head;
    head += QStringLiteral("Sınavlarım için gün gün bir çalışma planı hazırla.\n");
    // All three values go in with one arg() call, which fills both uses of %1 and does not search
    // the inserted text for further places.
    head += QStringLiteral("Bugün: %1 (%2). Plan %1 ile %3 arasını kapsasın.\n")
                .arg(formatIsoDay(today), planWeekdayName(today.dayOfWeek()), formatIsoDay(end));
    head += QStringLiteral("Günde toplam yaklaşık %1 dakika çalışabiliyorum.\n").arg(dailyMinutes);
    head += QStringLiteral("Sınavlarım:\n");
    for (const StudyExam& e : exams) {
        head += QStringLiteral("- ") + examCourseKey(e);
        // With an empty code the key is already the name, so it is not repeated in brackets.
        if (!e.code.isEmpty())
            head += QStringLiteral(" (") + e.name + QStringLiteral(")");
        head += QStringLiteral(": ") + formatIsoDay(dayOf(e.date)) + QLatin1Char(' ') +
                planWeekdayName(dayOf(e.date).dayOfWeek()) + QLatin1Char('\n');
    }
    QList<const StudyExam*> withTopics;
    for (const StudyExam& e : exams) {
        if (!topics.value(e.code).isEmpty())
            withTopics.append(&e);
    }
    QString block;
    if (!withTopics.isEmpty()) {
        // What the head, the 473 characters of rules and a reserve of 60 leave of 3800 is shared
        // equally among the courses with topics. A head of 600 characters and 3 such courses give
        // 2667 / 3 = 889 each.
        const int budget = int((3800 - head.size() - 473 - 60) / withTopics.size());
        block += QStringLiteral("Ders notlarımdaki konular:\n");
        for (const StudyExam* e : withTopics) {
            QString line = e->code + QStringLiteral(": ") + topics.value(e->code).join(QStringLiteral("; "));
            // The cut line is exactly budget characters long, ellipsis included. The max() guards
            // against a negative length when the head alone has used up the space; such a line is
            // then left out below, as is one with a budget of 20 or less.
            if (line.size() > budget)
                line = line.left(std::max(0, budget - 1)) + QStringLiteral("…");
            if (budget > 20)
                block += line + QLatin1Char('\n');
        }
    }
    return head + block + kRules;
}

QList<StudyTask> parsePlanReply(const QString& reply, const QDateTime& now, const QDate& endDay) {
    // Matches a whole line of four fields, with an optional bullet before the date and an optional
    // unit after the minutes. "- 2026-11-02 | FCS109 | 60 dk | Türev" yields the date, FCS109, 60
    // and Türev. Lines that do not fit, such as headings or explanations, are skipped without an
    // error.
    static const QRegularExpression line(
        QStringLiteral(
            "^%1*[-*•]?%1*(\\d{4}-\\d{2}-\\d{2})%1*\\|%1*([^|]+?)%1*\\|%1*(\\d{1,3})%1*(?:dk|dakika)?%1*\\|"
            "%1*([^\\n\\r\\x{2028}\\x{2029}]+?)%1*$")
            .arg(kWs));
    const QDate today = dayOf(now);
    QList<StudyTask> tasks;
    for (QString text : reply.split(QLatin1Char('\n'))) {
        // Backticks and bold marks are removed before matching, because the pattern has no place
        // for them and "**2026-11-02** | ..." would otherwise be lost.
        text.remove(QLatin1Char('`'));
        text.remove(QStringLiteral("**"));
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        const QString date = m.captured(1);
        // The pattern guarantees digits at these fixed places, so the conversions succeed. A day
        // or month out of range is carried over first, and the resulting date must then lie within
        // the plan.
        const QDate day = lenientDate(date.left(4).toInt(), date.mid(5, 2).toInt(), date.mid(8, 2).toInt());
        if (!day.isValid() || day < today || day > endDay)
            continue;
        // The lazy group keeps one blank of a blank text: such a line has no task.
        const QString what = m.captured(4);
        if (what.trimmed().isEmpty())
            continue;
        StudyTask task;
        task.day = day;
        task.course = m.captured(2);
        task.text = what;
        // Up to three digits can arrive, so 0 is raised to 5 and 999 lowered to 600.
        task.minutes = std::clamp(m.captured(3).toInt(), 5, 600);
        tasks.append(task);
    }
    // The reply may list days in any order; the stable sort keeps tasks of one day in the order
    // the reply gave them.
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const StudyTask& a, const StudyTask& b) { return a.day < b.day; });
    return tasks;
}

QString planDayHeader(const QDate& day, const QDateTime& now) {
    // Counts calendar days, not hours: at 23:50 a day that begins ten minutes later is already
    // tomorrow.
    const qint64 diff = dayOf(now).daysTo(day);
    const QString text = QStringLiteral("%1 %2 %3")
                             .arg(day.day())
                             .arg(turkishMonthName(day.month()), planWeekdayName(day.dayOfWeek()));
    if (diff == 0)
        return QStringLiteral("Bugün · ") + text;
    if (diff == 1)
        return QStringLiteral("Yarın · ") + text;
    return text;
}

void StudyStore::makeSimplePlan(const QList<StudyExam>& exams, const QDateTime& now,
                                const QMap<QString, QStringList>& topics) {
    const QList<StudyExam> upcoming = upcomingExams(exams, now);
    // With nothing to plan for, the existing plan and error are left as they are.
    if (upcoming.isEmpty())
        return;
    StudyPlan plan;
    plan.createdAt = now;
    plan.ai = false;
    plan.tasks = buildSimplePlan(m_dailyMinutes, upcoming, now, topics);
    m_error.reset();
    setPlan(std::move(plan));
}

QCoro::Task<bool> StudyStore::makeAiPlan(AiChat& ai, QList<StudyExam> exams, QDateTime now,
                                         QMap<QString, QStringList> topics) {
    const QList<StudyExam> upcoming = upcomingExams(exams, now);
    if (upcoming.isEmpty())
        co_return false;
    // The store may be destroyed while the answer is awaited. The pointer is checked right after
    // the wait, before a member is touched.
    QPointer<StudyStore> self(this);
    m_error.reset();
    setBusy(true);
    const QString prompt = buildPlanPrompt(m_dailyMinutes, upcoming, now, topics);
    // Worked out once from the same now as the prompt, so the reply is judged against the range
    // the prompt asked for, even if midnight passes during the wait.
    const QDate end = planEndDate(upcoming, now);
    QList<AiChatMessage> messages;
    messages.append(AiChatMessage{true, prompt});
    std::optional<QString> reply;
    std::optional<QString> failure;
    // Unexpected exceptions are held until the busy flag is cleared and saved, then passed on to
    // the caller; only an AiError becomes an error text.
    std::exception_ptr other;
    try {
        const AiChatReply answer = co_await ai.chat(messages, QStringLiteral("Çalışma planı"));
        reply = answer.reply;
    } catch (const AiError& e) {
        failure = e.message();
    } catch (...) {
        other = std::current_exception();
    }
    if (!self)
        co_return false;
    // The flag is cleared directly, and each way out from here goes through save() or setPlan().
    m_busy = false;
    if (other) {
        save();
        std::rethrow_exception(other);
    }
    if (failure) {
        m_error = failure;
        save();
        co_return false;
    }
    QList<StudyTask> tasks = parsePlanReply(*reply, now, end);
    // A reply without a single usable line counts as a failure, and no plan is set. One good line
    // is enough for a plan.
    if (tasks.isEmpty()) {
        m_error = unreadablePlanText;
        save();
        co_return false;
    }
    StudyPlan plan;
    plan.createdAt = now;
    plan.ai = true;
    plan.tasks = std::move(tasks);
    setPlan(std::move(plan));
    co_return true;
}

} // namespace zv
