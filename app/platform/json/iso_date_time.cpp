/*
 * Writes dates and times as ISO-8601 text and reads such text back into local time. The parser
 * tests the form with a pattern and the ranges with QDate and QTime, so 2026-02-30 has the right
 * form but gives none.
 */
#include "platform/json/iso_date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace zv {

QString formatIsoLocal(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString formatIsoUtc(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString formatIsoDay(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    // Hour and minute come together or not at all. A zone may follow a bare date: "2026-11-02Z" is
    // midnight UTC.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?)"
                       R"(\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    int ms = 0;
    if (m.hasCaptured(7)) {
        // Padded, then cut to three digits, not rounded: "5" becomes "500", "05" becomes 050 (50
        // ms) and "1239" becomes 123.
        const QString fraction = (m.captured(7) + QStringLiteral("00")).left(3);
        ms = fraction.toInt();
    }
    const int hour = m.hasCaptured(4) ? m.captured(4).toInt() : 0;
    const int minute = m.hasCaptured(5) ? m.captured(5).toInt() : 0;
    const int second = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
    const QTime time(hour, minute, second, ms);
    if (!time.isValid())
        return std::nullopt;
    if (!m.hasCaptured(8)) {
        const QDateTime local(date, time, Qt::LocalTime);
        return local.isValid() ? std::optional<QDateTime>(local) : std::nullopt;
    }
    const QString zone = m.captured(8);
    int offsetSeconds = 0;
    if (zone != QLatin1String("Z") && zone != QLatin1String("z")) {
        // "+05:30" becomes "+0530": 5 hours and 30 minutes, or 19800 seconds. "+05" has only three
        // characters, so its minutes are 0.
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        const int hours = digits.mid(1, 2).toInt();
        const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    const QDateTime zoned(date, time, Qt::OffsetFromUTC, offsetSeconds);
    if (!zoned.isValid())
        return std::nullopt;
    return zoned.toLocalTime();
}

} // namespace zv
