#pragma once

#include "portal/ois_types.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zv {

// Weekday names of the portal (upper case, as slots hold them) and for
// display, Monday first.
const QStringList& portalDayNames();
const QStringList& displayDayNames();

struct SlotTimes {
    int day = 0;   // 0 = Monday .. 6 = Sunday
    int start = 0; // minutes after midnight
    int end = 0;
    bool operator==(const SlotTimes&) const = default;
};
std::optional<SlotTimes> slotTimes(const OisSlot& slot);

struct NextClass {
    QDateTime start;
    QDateTime end;
    OisSlot slot;
    // Running at `now` (start at or before now).
    bool currentAt(const QDateTime& now) const { return start <= now; }
};
// The class running now or the next one, this week or the next.
std::optional<NextClass> nextClass(const QList<OisSlot>& slots, const QDateTime& now);
// The slots on the date's weekday, by start (a slot without times first).
QList<OisSlot> slotsOfDay(const QList<OisSlot>& slots, const QDate& date);

// "Henüz senkronlanmadı" / "Son senkron: 5 Mart 2026 09:07".
QString lastSyncText(const std::optional<QDateTime>& time);

// The next-class card's detail line: the time text, then " · " + place.
QString nextClassDetail(const NextClass& next, const QDateTime& now);

// "bugün", "yarın", "n gün sonra": whole calendar days from now's date.
QString relativeDayText(const QDateTime& time, const QDateTime& now);

// 7 columns when any slot falls on Saturday or Sunday, else 5.
int weekDayCount(const QList<OisSlot>& slots);

} // namespace zv
