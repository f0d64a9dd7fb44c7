/*
 * Turns the portal's timetable slots, which hold an upper case day name and a time text, into
 * minutes, dated start and end times, and the texts shown for them. slotTimes does the parsing,
 * and nextClass and slotsOfDay build on it; nextClassDetail then words the result of nextClass.
 * Nothing reads the clock: the caller passes the time or date, so use one `now` for nextClass and
 * nextClassDetail.
 */
#include "academics/ui/timetable.h"

#include "core/ui/date_format.h"

#include <QRegularExpression>

namespace zv {

const QStringList& portalDayNames() {
    static const QStringList names{QStringLiteral("PAZARTESİ"), QStringLiteral("SALI"),
                                   QStringLiteral("ÇARŞAMBA"),  QStringLiteral("PERŞEMBE"),
                                   QStringLiteral("CUMA"),      QStringLiteral("CUMARTESİ"),
                                   QStringLiteral("PAZAR")};
    return names;
}

const QStringList& displayDayNames() {
    static const QStringList names{QStringLiteral("Pazartesi"), QStringLiteral("Salı"),
                                   QStringLiteral("Çarşamba"),  QStringLiteral("Perşembe"),
                                   QStringLiteral("Cuma"),      QStringLiteral("Cumartesi"),
                                   QStringLiteral("Pazar")};
    return names;
}

// The day must equal a portal name exactly, and its list index becomes SlotTimes::day. "SALI" with
// "09:00 - 09:50" gives day 1, start 540, end 590.
std::optional<SlotTimes> slotTimes(const OisSlot& slot) {
    const int day = portalDayNames().indexOf(slot.day);
    if (day < 0)
        return std::nullopt;
    // \s of the pattern: any white space, also the no-break kind portals use.
    static const QRegularExpression range(
        QStringLiteral("(\\d{1,2}):(\\d{2})[\\s\\x{00A0}\\x{2000}-\\x{200B}\\x{202F}\\x{3000}]*-"
                       "[\\s\\x{00A0}\\x{2000}-\\x{200B}\\x{202F}\\x{3000}]*(\\d{1,2}):(\\d{2})"));
    // The pattern is not anchored, so text around the time range does not matter.
    const QRegularExpressionMatch m = range.match(slot.time);
    if (!m.hasMatch())
        return std::nullopt;
    return SlotTimes{day, m.captured(1).toInt() * 60 + m.captured(2).toInt(),
                     m.captured(3).toInt() * 60 + m.captured(4).toInt()};
}

std::optional<NextClass> nextClass(const QList<OisSlot>& slots, const QDateTime& now) {
    // dayOfWeek() runs from 1 to 7, so a Thursday goes back 3 days and a Sunday 6, to midnight of
    // the same week's Monday.
    const QDateTime monday = QDateTime(now.date().addDays(1 - now.date().dayOfWeek()), QTime(0, 0));
    std::optional<NextClass> best;
    for (const OisSlot& slot : slots) {
        const std::optional<SlotTimes> t = slotTimes(slot);
        if (!t)
            continue;
        const QDateTime day = monday.addDays(t->day);
        QDateTime start = day.addSecs(qint64(t->start) * 60);
        QDateTime end = day.addSecs(qint64(t->end) * 60);
        // The end is exclusive: a 09:00 to 09:50 class moves to next week at 09:50 sharp. A
        // running class keeps its past start and so sorts ahead of those to come, and this is why
        // currentAt() can test the start alone.
        if (now >= end) {
            start = start.addDays(7);
            end = end.addDays(7);
        }
        // The strict comparison keeps the earlier slot of the list when two start together.
        if (!best || start < best->start)
            best = NextClass{start, end, slot};
    }
    return best;
}

QList<OisSlot> slotsOfDay(const QList<OisSlot>& slots, const QDate& date) {
    const QString name = portalDayNames().value(date.dayOfWeek() - 1);
    QList<OisSlot> out;
    for (const OisSlot& s : slots)
        if (s.day == name)
            out.append(s);
    // Slots with equal starts keep the order of the input; an unreadable time sorts as minute 0.
    std::stable_sort(out.begin(), out.end(), [](const OisSlot& a, const OisSlot& b) {
        const auto ta = slotTimes(a), tb = slotTimes(b);
        return (ta ? ta->start : 0) < (tb ? tb->start : 0);
    });
    return out;
}

QString lastSyncText(const std::optional<QDateTime>& time) {
    if (!time || !time->isValid())
        return QStringLiteral("Henüz senkronlanmadı");
    return QStringLiteral("Son senkron: ") + formatDate(*time) + QLatin1Char(' ') + formatClockTime(*time);
}

QString nextClassDetail(const NextClass& next, const QDateTime& now) {
    QString text;
    if (next.currentAt(now)) {
        text = QStringLiteral("Şu an derste · ") + formatClockTime(next.end) + QStringLiteral("'e kadar");
    } else if (next.start.date() == now.date()) {
        // Seconds are cut off: 59 min 59 s still reads as 59 minutes, and from 60 minutes on the
        // clock time is shown.
        const qint64 minutes = now.secsTo(next.start) / 60;
        text = minutes > 59 ? QStringLiteral("Bugün ") + formatClockTime(next.start)
                            : QString::number(minutes) + QStringLiteral(" dakika sonra");
    } else {
        text = displayDayNames().value(next.start.date().dayOfWeek() - 1) + QLatin1Char(' ') +
               formatClockTime(next.start);
    }
    if (!next.slot.place.isEmpty())
        text += QStringLiteral(" · ") + next.slot.place;
    return text;
}

QString relativeDayText(const QDateTime& time, const QDateTime& now) {
    // Dates are compared, not hours: from 23:50 to 00:10 is already one day.
    const qint64 d = now.date().daysTo(time.date());
    if (d == 0)
        return QStringLiteral("bugün");
    if (d == 1)
        return QStringLiteral("yarın");
    return QString::number(d) + QStringLiteral(" gün sonra");
}

int weekDayCount(const QList<OisSlot>& slots) {
    // A weekend slot counts even without a readable time: the grid shows it.
    for (const OisSlot& s : slots)
        if (portalDayNames().indexOf(s.day) >= 5)
            return 7;
    return 5;
}

} // namespace zv
