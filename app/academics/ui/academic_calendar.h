#pragma once

#include "portal/ois_http_client.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace zv {

class OisController;

struct CalendarEvent {
    QDate date;
    QString title;
    bool isExam = false;
    bool operator==(const CalendarEvent&) const = default;
};

// The university's calendar page (the build's address).
QUrl calendarPageUrl();

// Rows of the page's table cells (white space collapsed, empty cells dropped);
// a page without rows falls back to its dated p, li, h3 and h4 texts.
// Scripts, styles and the page's navigation, header and footer are skipped.
QList<QStringList> parseCalendarPage(const QString& html);
// Numeric dates (d.m.yyyy, d/m/yyyy), then written Turkish ones ("5 Şubat 2026");
// invalid dates are dropped.
QList<QDate> parseCalendarDates(const QString& text);
// The exam-related events of the rows, by date.
QList<CalendarEvent> calendarEvents(const QList<QStringList>& rows);
QList<CalendarEvent> upcomingCalendarEvents(const QList<QStringList>& rows, const QDateTime& now);
struct CalendarRow {
    QDate date;
    QStringList cells;
};
std::optional<CalendarRow> nextCalendarRow(const QList<QStringList>& rows, const QDateTime& now);
// True when every date of the row lies before today (a row without dates: false).
bool calendarRowPast(const QStringList& row, const QDateTime& now);

// How the calendar page is fetched; tests point it at a loopback site.
struct CalendarSource {
    QUrl url = calendarPageUrl();
    std::function<QCoro::Task<OisTrustContext>()> trust;
    HttpTimeouts timeouts;
};
// Throws AppError "Akademik takvim alınamadı (HTTP n)." for 400 and above,
// and the portal client's texts for connection failures.
QCoro::Task<QList<QStringList>> fetchCalendarRows(CalendarSource source = {});

// Fetches under the controller's busy flag; rows and time change only on success.
QCoro::Task<void> refreshCalendar(OisController* controller, CalendarSource source = {});
// Refreshes when nothing was fetched yet or the last fetch is 7 whole days old;
// nothing while the controller is busy. Returns at once.
void refreshCalendarIfStale(OisController* controller, CalendarSource source = {});
bool calendarStale(const QList<QStringList>& rows, const std::optional<QDateTime>& fetchedAt,
                   const QDateTime& now);

// Largest page body parsed; a larger answer is cut there.
inline constexpr qsizetype kCalendarPageLimit = 8 * 1024 * 1024;

} // namespace zv
