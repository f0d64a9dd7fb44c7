/*
 * Pins the Turkish date, date-time and weekday texts and the Turkish capitals to literal results.
 * Fixed tables feed the formatters a QDateTime or a plain QDate, and the expected texts are
 * spelled out, so they hold whatever the machine's locale or time zone. The tests share no state.
 */
#include "core/ui/date_format.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

struct DateCase {
    QDateTime time;
    const char* date;
    const char* dateTime;
    const char* withWeekday;
};

TEST(DateFormat, TurkishTexts) {
    // The day stays bare while hour and minute get two digits: 5 March, 9:07 gives "5 Mart 2026
    // 09:07". Midnight must read 00:00, not vanish, and 29 February is a valid day in 2024.
    const DateCase cases[] = {
        {QDateTime(QDate(2026, 3, 5), QTime(9, 7)), "5 Mart 2026", "5 Mart 2026 09:07",
         "5 Mart 2026, Perşembe"},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), "1 Ocak 2026", "1 Ocak 2026 00:00",
         "1 Ocak 2026, Perşembe"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 5)), "31 Aralık 2026", "31 Aralık 2026 23:05",
         "31 Aralık 2026, Perşembe"},
        {QDateTime(QDate(2024, 2, 29), QTime(12, 30)), "29 Şubat 2024", "29 Şubat 2024 12:30",
         "29 Şubat 2024, Perşembe"},
        {QDateTime(QDate(2025, 8, 17), QTime(7, 0)), "17 Ağustos 2025", "17 Ağustos 2025 07:00",
         "17 Ağustos 2025, Pazar"},
        {QDateTime(QDate(2025, 9, 1), QTime(18, 45)), "1 Eylül 2025", "1 Eylül 2025 18:45",
         "1 Eylül 2025, Pazartesi"},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(formatDate(c.time), QString::fromUtf8(c.date));
        EXPECT_EQ(formatDateTime(c.time), QString::fromUtf8(c.dateTime));
        EXPECT_EQ(formatDateWithWeekday(c.time), QString::fromUtf8(c.withWeekday));
    }
}

TEST(DateFormat, CalendarFieldsOfTheGivenTimeWithoutZoneConversion) {
    // 23:30 UTC is already the next day in Istanbul; the text keeps the UTC fields.
    const QDateTime utc(QDate(2026, 3, 5), QTime(23, 30), Qt::UTC);
    EXPECT_EQ(formatDateTime(utc), QStringLiteral("5 Mart 2026 23:30"));
    // The same rule with an offset of 3 * 3600 seconds: 01:30 on the 6th is 22:30 UTC on the 5th,
    // and the text must stay on the 6th.
    const QDateTime offset(QDate(2026, 3, 6), QTime(1, 30), Qt::OffsetFromUTC, 3 * 3600);
    EXPECT_EQ(formatDateTime(offset), QStringLiteral("6 Mart 2026 01:30"));
}

TEST(DateFormat, EveryMonthAndWeekdayName) {
    const char* months[] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                            "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(formatDate(QDate(2026, m, 10)),
                  QStringLiteral("10 ") + QString::fromUtf8(months[m - 1]) + QStringLiteral(" 2026"));
    // 5 January 2026 is a Monday.
    const char* days[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};
    // d = 6 gives 11 January, a Sunday. Matching the end of the text keeps "Pazartesi" from
    // passing for "Pazar".
    for (int d = 0; d < 7; ++d)
        EXPECT_TRUE(formatDateWithWeekday(QDate(2026, 1, 5 + d)).endsWith(QString::fromUtf8(days[d])));
}

TEST(DateFormat, InvalidTimeGivesEmptyText) {
    EXPECT_TRUE(formatDate(QDateTime()).isEmpty());
    EXPECT_TRUE(formatDateTime(QDateTime()).isEmpty());
    EXPECT_TRUE(formatDateWithWeekday(QDateTime()).isEmpty());
}

TEST(TurkishUpperCase, DottedCapitalForSmallI) {
    // Plain Unicode upper-casing turns i into I; Turkish pairs i with İ and ı with I.
    EXPECT_EQ(turkishUpperCase(QStringLiteral("bilgi")), QStringLiteral("BİLGİ"));
    EXPECT_EQ(turkishUpperCase(QStringLiteral("ışık")), QStringLiteral("IŞIK"));
    EXPECT_EQ(turkishUpperCase(QStringLiteral("çiğdem öğün")), QStringLiteral("ÇİĞDEM ÖĞÜN"));
}

} // namespace
} // namespace zv
