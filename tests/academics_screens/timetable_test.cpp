/*
 * Checks the timetable's clock-driven rules against fixed dates, so the real day does not matter.
 * Slots built from plain text go to the function under test together with an explicit "now", and
 * the result is compared with the exact Turkish text or time the screen shows. nextClass() picks
 * the occurrence, and nextClassDetail() and currentAt() then describe it for the same "now", so
 * all three must be given one clock value. The tests share no state.
 */
#include "academics/ui/academic_views.h"
#include "academics/ui/timetable.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

// The day and place are read as UTF-8 because names such as PAZARTESİ hold letters outside ASCII.
// An empty place drops the last part of the detail line, as in "Salı 09:00".
OisSlot slot(const char* day, const char* time, const char* code = "MAT101", const char* place = "") {
    return OisSlot{QString::fromUtf8(day), QString::fromLatin1(code), QStringLiteral("Matematik"),
                   QString::fromUtf8(place), QString::fromUtf8(time)};
}

// 2026-12-14 is a Monday.
QDateTime monday(int h, int m) {
    return QDateTime(QDate(2026, 12, 14), QTime(h, m));
}

TEST(Timetable, NextClassAndItsDetailLine) {
    const QList<OisSlot> slots{slot("PAZARTESİ", "09:00 - 10:50", "MAT101", "D-101"),
                               slot("SALI", "09:00 - 10:50", "FIZ101")};
    // The wording turns at one hour: at 08:00 the 09:00 class is exactly 60 minutes away and is
    // named by its time, at 08:01 it is "59 dakika". The Sunday row wraps to the next day's
    // Monday.
    struct Case {
        QDateTime now;
        const char* code;
        bool current;
        const char* detail;
    } const cases[] = {
        {monday(10, 0), "MAT101", true, "Şu an derste · 10:50'e kadar · D-101"},
        {monday(11, 0), "FIZ101", false, "Salı 09:00"},
        {monday(8, 20), "MAT101", false, "40 dakika sonra · D-101"},
        {monday(7, 30), "MAT101", false, "Bugün 09:00 · D-101"},
        {monday(8, 0), "MAT101", false, "Bugün 09:00 · D-101"},
        {monday(8, 1), "MAT101", false, "59 dakika sonra · D-101"},
        {QDateTime(QDate(2026, 12, 20), QTime(20, 0)), "MAT101", false, "Pazartesi 09:00 · D-101"},
    };
    for (const Case& c : cases) {
        const auto next = nextClass(slots, c.now);
        ASSERT_TRUE(next) << c.now.toString().toStdString();
        EXPECT_EQ(next->slot.code, QLatin1String(c.code)) << c.now.toString().toStdString();
        EXPECT_EQ(next->currentAt(c.now), c.current) << c.now.toString().toStdString();
        EXPECT_EQ(nextClassDetail(*next, c.now), QString::fromUtf8(c.detail))
            << c.now.toString().toStdString();
    }
}

TEST(Timetable, EndedClassesMoveToNextWeekTiesKeepListOrderAndBadSlotsDrop) {
    // Ended a minute ago: next week's occurrence loses to Tuesday.
    const QList<OisSlot> week{slot("PAZARTESİ", "09:00-10:00", "A"), slot("SALI", "13:00-14:00", "B")};
    // At 10:01 A's next start is 21 December and B's is 15 December, so B wins although it stands
    // later in the list.
    EXPECT_EQ(nextClass(week, monday(10, 1))->slot.code, QStringLiteral("B"));
    const auto again = nextClass({slot("PAZARTESİ", "09:00-10:00", "A")}, monday(10, 1));
    EXPECT_EQ(again->start, QDateTime(QDate(2026, 12, 21), QTime(9, 0)));

    // Both start on Tuesday at 09:00; the different end times do not break the tie.
    const QList<OisSlot> tie{slot("SALI", "09:00-10:00", "FIRST"), slot("SALI", "09:00-11:00", "SECOND")};
    EXPECT_EQ(nextClass(tie, monday(12, 0))->slot.code, QStringLiteral("FIRST"));

    // The first slot's day is not in the capitals used elsewhere and the second has no clock time,
    // so neither can be placed and the result is empty.
    EXPECT_FALSE(nextClass({slot("Pazartesi", "09:00-10:00"), slot("PAZARTESİ", "sabah")}, monday(8, 0)));

    // An unreadable time still shows in its day, first.
    const QList<OisSlot> day{slot("PAZARTESİ", "13:00-14:00", "LATE"), slot("PAZARTESİ", "belirsiz", "ODD"),
                             slot("PAZARTESİ", "08:00-09:00", "EARLY"), slot("SALI", "07:00-08:00", "OTHER")};
    QStringList codes;
    for (const OisSlot& s : slotsOfDay(day, QDate(2026, 12, 14)))
        codes.append(s.code);
    EXPECT_EQ(codes, (QStringList{"ODD", "EARLY", "LATE"}));
}

TEST(Timetable, WeekendSlotsMakeSevenColumnsAndSyncText) {
    EXPECT_EQ(weekDayCount({slot("CUMA", "09:00-10:00")}), 5);
    EXPECT_EQ(weekDayCount({slot("CUMA", "09:00-10:00"), slot("CUMARTESİ", "10:00-12:00")}), 7);
    EXPECT_EQ(lastSyncText(std::nullopt), QStringLiteral("Henüz senkronlanmadı"));
    EXPECT_EQ(lastSyncText(QDateTime(QDate(2026, 3, 5), QTime(9, 7))),
              QStringLiteral("Son senkron: 5 Mart 2026 09:07"));
}

TEST(ExamResults, RelativeDaysAndRowTexts) {
    // Days are counted by calendar date, not by hours: 00:10 is only 40 minutes away but already
    // "yarın", and 08:00 has passed but is still "bugün".
    const QDateTime now(QDate(2026, 12, 16), QTime(23, 30));
    EXPECT_EQ(relativeDayText(QDateTime(QDate(2026, 12, 16), QTime(8, 0)), now), QStringLiteral("bugün"));
    EXPECT_EQ(relativeDayText(QDateTime(QDate(2026, 12, 17), QTime(0, 10)), now), QStringLiteral("yarın"));
    EXPECT_EQ(relativeDayText(QDateTime(QDate(2026, 12, 21), QTime(9, 0)), now),
              QStringLiteral("5 gün sonra"));
    // An empty part is left out together with its separator.
    EXPECT_EQ(examRowText({"A", "", "B"}), QStringLiteral("A   ·   B"));
}

} // namespace
} // namespace zv
