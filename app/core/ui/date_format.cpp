#include "core/ui/date_format.h"

#include <QLocale>

#include <array>

namespace zv {
namespace {

const std::array<QString, 12> kMonths = {
    QStringLiteral("Ocak"),  QStringLiteral("Şubat"),   QStringLiteral("Mart"),   QStringLiteral("Nisan"),
    QStringLiteral("Mayıs"), QStringLiteral("Haziran"), QStringLiteral("Temmuz"), QStringLiteral("Ağustos"),
    QStringLiteral("Eylül"), QStringLiteral("Ekim"),    QStringLiteral("Kasım"),  QStringLiteral("Aralık"),
};

const std::array<QString, 7> kWeekdays = {
    QStringLiteral("Pazartesi"), QStringLiteral("Salı"), QStringLiteral("Çarşamba"),
    QStringLiteral("Perşembe"),  QStringLiteral("Cuma"), QStringLiteral("Cumartesi"),
    QStringLiteral("Pazar"),
};

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString turkishMonthName(int month) {
    if (month < 1 || month > 12)
        return {};
    return kMonths[size_t(month - 1)];
}

QString turkishWeekdayName(int weekday) {
    if (weekday < 1 || weekday > 7)
        return {};
    return kWeekdays[size_t(weekday - 1)];
}

QString formatDate(const QDate& date) {
    if (!date.isValid())
        return {};
    return QString::number(date.day()) + QLatin1Char(' ') + turkishMonthName(date.month()) +
           QLatin1Char(' ') + QString::number(date.year());
}

QString formatDate(const QDateTime& time) {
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
    return QStringLiteral("%1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

bool isSameDay(const QDateTime& a, const QDateTime& b) {
    return a.date() == b.date();
}

} // namespace zv
