/*
 * Builds Turkish date and time texts from the calendar fields of a QDate or QDateTime. The longer
 * formats are put together from the shorter ones, so a change to formatDate also shows in the
 * date-time and weekday forms.
 */
#include "core/ui/date_format.h"

#include <QLocale>

namespace zv {
namespace {

// Qt's own locale data, not the system's: the same names on every machine.
const QLocale& turkish() {
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

QString twoDigits(int n) {
    // Width 2 in base 10, padded with zeros: 7 becomes "07" and 12 stays "12".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString turkishMonthName(int month) {
    // Checked here so that callers get an empty string for a number outside the calendar.
    if (month < 1 || month > 12)
        return {};
    return turkish().monthName(month);
}

QString turkishWeekdayName(int weekday) {
    if (weekday < 1 || weekday > 7)
        return {};
    return turkish().dayName(weekday);
}

QString formatDate(const QDate& date) {
    if (!date.isValid())
        return {};
    return QString::number(date.day()) + QLatin1Char(' ') + turkishMonthName(date.month()) +
           QLatin1Char(' ') + QString::number(date.year());
}

QString formatDate(const QDateTime& time) {
    // An invalid time has an invalid date, so the result is empty here too.
    return formatDate(time.date());
}

QString formatDateTime(const QDateTime& time) {
    if (!time.isValid())
        return {};
    const QTime t = time.time();
    return formatDate(time.date()) + QLatin1Char(' ') + twoDigits(t.hour()) + QLatin1Char(':') +
           twoDigits(t.minute());
}

QString formatDateWithWeekday(const QDate& date) {
    if (!date.isValid())
        return {};
    return formatDate(date) + QStringLiteral(", ") + turkishWeekdayName(date.dayOfWeek());
}

QString formatDateWithWeekday(const QDateTime& time) {
    return formatDateWithWeekday(time.date());
}

QString formatClockTime(const QDateTime& time) {
    const QTime t = time.time();
    return QStringLiteral("%1:%2")
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

bool isSameDay(const QDateTime& a, const QDateTime& b) {
    // Each date is read in its own time's zone, so one instant given in two zones can count as two
    // days.
    return a.date() == b.date();
}

} // namespace zv
