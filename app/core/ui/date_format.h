#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zv {

// Turkish month (1..12) and weekday (Monday = 1 .. Sunday = 7) names: the one
// source of them, the Turkish QLocale of Qt's own data (screens in QML use
// Qt.locale("tr_TR"), the same data). Empty outside the range.
QString turkishMonthName(int month);
QString turkishWeekdayName(int weekday);

// "5 Mart 2026": the calendar fields as given, no time-zone conversion.
QString formatDate(const QDate& date);
QString formatDate(const QDateTime& time);
// "5 Mart 2026 09:07"
QString formatDateTime(const QDateTime& time);
// "5 Mart 2026, Perşembe"
QString formatDateWithWeekday(const QDateTime& time);
QString formatDateWithWeekday(const QDate& date);

// "09:07": hour and minute, two digits each.
QString formatClockTime(const QDateTime& time);
// Same year, month and day.
bool isSameDay(const QDateTime& a, const QDateTime& b);

// Upper case with the Turkish dotted capital: every "i" becomes "İ" first
// (one definition, in platform/html, shared with the portal parsers).
QString turkishUpperCase(const QString& text);

} // namespace zv
