#pragma once

#include "academics/course_types.h"
#include "ai/study_store.h"
#include "portal/ois_types.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QStringList>

namespace zv {

class CourseStore;
class OisController;

// What a plan is made from: the upcoming exams (one per course, date order)
// and the topics of the user's saved analyses by course code.
struct PlanInputs {
    QList<StudyExam> exams;
    QMap<QString, QStringList> topics;
};

inline constexpr int kMaxTopics = 25;
inline constexpr int kMaxPlanDays = 14;

// An exam's course: its code, or its name when it has none.
QString examCourseKey(const StudyExam& exam);
// "Pazartesi" .. "Pazar" for Qt's day of week 1..7.
QString planWeekdayName(int dayOfWeek);

// The portal's planned exams (userAdded false) followed by the user's own.
QList<StudyExam> mergeExams(const QList<PlannedExam>& planned, const QList<StudyExam>& own);
// From today on, by date-time (stable), the first of each course.
QList<StudyExam> upcomingExams(const QList<StudyExam>& exams, const QDateTime& now);
// Terms of each analysis, or the first sentences of its page summaries when it
// has none; trimmed, once each regardless of case, at most 25.
QStringList topicsFromAnalyses(const QList<CourseAnalysis>& analyses);
PlanInputs collectPlanInputs(const QList<PlannedExam>& planned, const QList<StudyExam>& own,
                             const CourseStore* courses, const QDateTime& now);

// The last day a plan may cover: the latest exam day, never past today + 13.
QDate planEndDate(const QList<StudyExam>& exams, const QDateTime& now);

QList<StudyTask> buildSimplePlan(int dailyMinutes, const QList<StudyExam>& exams, const QDateTime& now,
                                 const QMap<QString, QStringList>& topics);
QString buildPlanPrompt(int dailyMinutes, const QList<StudyExam>& exams, const QDateTime& now,
                        const QMap<QString, QStringList>& topics);
// Lines "YYYY-AA-GG | DERS | dakika | görev" within today..endDay, by day.
QList<StudyTask> parsePlanReply(const QString& reply, const QDateTime& now, const QDate& endDay);

// "Bugün · 5 Mart Perşembe", "Yarın · …", or the plain day.
QString planDayHeader(const QDate& day, const QDateTime& now);

} // namespace zv
