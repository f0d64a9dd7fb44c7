#pragma once

#include "academics/gpa_store.h"
#include "academics/ui/academic_calendar.h"
#include "academics/ui/timetable.h"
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
    // Where a tap leads: a section, or a page ("gpa": the GPA calculator) when the section is none.
    std::optional<Section> section;
    QString page;
};

// The four cards in display order: classes today, next exam, GPA, unread messages.
QList<SummaryCardData> summaryCards(const SummaryInputs& in);

} // namespace zv
