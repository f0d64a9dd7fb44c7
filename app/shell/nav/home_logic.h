#pragma once

#include "academics/gpa_store.h"
#include "messaging/messaging_controller.h"
#include "portal/ois_types.h"
#include "shell/nav/shell_logic.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zv {

// "Günaydın", "İyi günler", "İyi akşamlar" or "İyi geceler" by the hour.
QString greetingForHour(const QDateTime& now);
// The greeting word, ", " and the trimmed first name, and a space before the hand.
QString greetingLine(const QDateTime& now, const QString& firstName);
// "5 NİSAN 2027, PAZARTESİ"
QString greetingDateLine(const QDateTime& now);

// Section pages: 32 around the content from 600 wide, else 16.
double sectionPageMargin(double width);
// Summary cards: 4 columns from 900, 2 from 480, else 1.
int summaryColumns(double width);

// The slots of a date's weekday, by start time; a slot without readable times sorts first.
QList<OisSlot> slotsOfDay(const QList<OisSlot>& slots, const QDate& date);

struct NextClass {
    QDateTime start;
    QDateTime end;
    OisSlot slot;
};
// The current or next class of the week, or none when no slot can be read.
std::optional<NextClass> nextClass(const QList<OisSlot>& slots, const QDateTime& now);

// "bugün", "yarın" or "<n> gün sonra", by calendar days.
QString relativeDayText(const QDateTime& date, const QDateTime& now);

// One exam-related date of the academic calendar.
struct CalendarEvent {
    QDateTime date;
    QString title;
    bool isExam = false;
};

// What the summary cards are computed from.
struct SummaryInputs {
    bool oisVisible = false;
    std::optional<OisSchedule> schedule;
    QList<PlannedExam> plannedExams;
    // The upcoming events of the academic calendar, in date order.
    QList<CalendarEvent> calendarEvents;
    QList<OisExamResult> exams;
    GpaAverage gpa;
    ChatState chat = ChatState::SignedOut;
    int unread = 0;
    QDateTime now;
};

struct SummaryCardData {
    QString icon;
    QString color;
    QString title;
    QString value;
    QString subtitle;
    // Where a tap leads: a section, or a page when the section is none.
    std::optional<Section> section;
    QString page;
};

// The four cards in display order: classes today, next exam, GPA, unread messages.
QList<SummaryCardData> summaryCards(const SummaryInputs& in);

} // namespace zv
