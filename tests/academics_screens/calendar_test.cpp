/*
 * Checks the academic calendar from page text to stored rows: a page is parsed into rows of cells,
 * dates are read out of the cells, and exam rows become dated events. The later tests fetch the
 * page from a fake HTTPS server through an OisController, which holds the rows and the time of the
 * last success. Where a result depends on a certain day, the time is passed in or set as the
 * controller's clock, so the outcome does not shift with the date of the run.
 */
#include "academics/ui/academic_calendar.h"

#include "portal/ois_controller.h"
#include "support/portal/fake_https_server.h"
#include "support/portal/test_tls.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace zv {
namespace {

// Polls up to 500 times with a 10 ms pause, about five seconds, and does not wait if the condition
// already holds. The call after the loop gives the result, so a condition met during the last
// pause still counts.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 500 && !condition(); ++i)
        test::settle(std::chrono::milliseconds(10));
    return condition();
}

QString fixture(const char* name) {
    QFile f(QStringLiteral(ZV_TEST_SOURCE_DIR "/academics_screens/data/") + QLatin1String(name));
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a QString. A missing file is reported and the caller goes on with empty text.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(f.readAll());
}

TEST(CalendarPage, RowsOfTheTableWithoutChromeOrEmptyCells) {
    const QList<QStringList> rows = parseCalendarPage(fixture("calendar.html"));
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[0], (QStringList{"Etkinlik", "Tarih"}));
    EXPECT_EQ(rows[2], (QStringList{"Ara Sınavlar / Midterm Exams", "10.11.2026 - 16.11.2026"}));
    // A no-break space alone is an empty cell; blanks and line breaks collapse; scripts are no text.
    EXPECT_EQ(rows[6], (QStringList{"Yarıyıl Tatili"}));
    EXPECT_EQ(rows[7], (QStringList{"Bahar Yarıyılı Derslerin Başlaması", "15.02.2027"}));
}

TEST(CalendarPage, WithoutATableTheDatedParagraphsListItemsAndHeadings) {
    // Each dated text becomes a row of one cell, so both page layouts give the same shape of
    // result.
    const QList<QStringList> rows = parseCalendarPage(fixture("calendar_no_table.html"));
    EXPECT_EQ(rows, (QList<QStringList>{{"Derslerin başlaması: 21.09.2026"},
                                        {"Vize haftası 10 Kasım 2026"},
                                        {"Bütünleme 1 Şubat 2027"}}));
}

TEST(CalendarDates, NumericFirstThenWrittenWithTheSimpleCaseRule) {
    struct Case {
        const char* text;
        QList<QDate> dates;
    } const cases[] = {
        {"31.02.2026", {}},
        {"12.13.2026", {}},
        {"1/3.2026", {QDate(2026, 3, 1)}},
        {"5 ŞUBAT 2026", {QDate(2026, 2, 5)}},
        {"5 şubat 2026", {QDate(2026, 2, 5)}},
        {"5 MAYIS 2026", {}}, // a Latin capital I is not the dotless ı
        {"5 EKIM 2026", {}},  // "ekım" is no month
        {"5 Ekim 2026", {QDate(2026, 10, 5)}},
        {"30 Şubat 2026", {}},
        {"Bütünleme 1 Şubat 2027 ve 03.02.2027", {QDate(2027, 2, 3), QDate(2027, 2, 1)}},
        {"5\u00a0Mart\u00a02026", {QDate(2026, 3, 5)}},
    };
    // Numeric dates come out before written ones wherever they stand: 1 Şubat 2027 followed by
    // 03.02.2027 gives 3 February, then 1 February. An impossible day such as 31.02 gives no date
    // and does not roll over into March, and 12.13 is not reread as month first.
    for (const Case& c : cases)
        EXPECT_EQ(parseCalendarDates(QString::fromUtf8(c.text)), c.dates) << c.text;
}

TEST(CalendarEvents, ExamRowsTheirTitlesFlagsAndOrder) {
    const QList<CalendarEvent> events = calendarEvents(parseCalendarPage(fixture("calendar.html")));
    // Eight rows give four events. The first takes the start of the range 10.11.2026 - 16.11.2026
    // and the title before the slash. The flag is false for the grade entry and application rows,
    // which mention an exam without being one.
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events[0], (CalendarEvent{QDate(2026, 11, 10), "Ara Sınavlar", true}));
    EXPECT_EQ(events[1], (CalendarEvent{QDate(2027, 1, 22), "Final Sınavları Not Girişi", false}));
    EXPECT_EQ(events[2], (CalendarEvent{QDate(2027, 2, 1), "BÜTÜNLEME SINAVLARI", true}));
    EXPECT_EQ(events[3], (CalendarEvent{QDate(2027, 2, 5), "Mazeret Sınavı Başvuruları", false}));

    // A numeric date wins over a written one wherever it stands.
    const auto mixed = calendarEvents({{"Vize 3 Mart 2027", "01.03.2027"}});
    ASSERT_EQ(mixed.size(), 1);
    EXPECT_EQ(mixed[0].date, QDate(2027, 3, 1));

    // It is 15:00 on the day of the second event, which still counts because days are compared and
    // not times. That leaves 22 January, 1 February and 5 February.
    const QDateTime now(QDate(2027, 1, 22), QTime(15, 0));
    EXPECT_TRUE(upcomingCalendarEvents({}, now).isEmpty());
    EXPECT_EQ(upcomingCalendarEvents(parseCalendarPage(fixture("calendar.html")), now).size(), 3);
}

TEST(CalendarRows, NextRowAndPastRows) {
    // A and B share the nearest coming date, and the one listed first must win.
    const QList<QStringList> rows{{"A", "01.03.2027"}, {"B", "01.03.2027"}, {"C", "01.01.2027"}, {"D"}};
    const QDateTime now(QDate(2027, 2, 1), QTime(12, 0));
    const auto next = nextCalendarRow(rows, now);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->cells.first(), QStringLiteral("A"));
    EXPECT_EQ(next->date, QDate(2027, 3, 1));
    EXPECT_TRUE(calendarRowPast(rows[2], now));
    EXPECT_FALSE(calendarRowPast(rows[3], now)); // no date: never dimmed
    EXPECT_FALSE(nextCalendarRow({{"C", "01.01.2027"}}, now));
}

TEST(CalendarRefresh, StalenessRule) {
    const QDateTime now(QDate(2027, 2, 10), QTime(12, 0));
    // An undated row will do, since only the presence of rows and the age of the fetch matter
    // here.
    const QList<QStringList> rows{{"x"}};
    EXPECT_TRUE(calendarStale({}, now, now));
    EXPECT_TRUE(calendarStale(rows, std::nullopt, now));
    // 6 × 24 + 23 = 167 hours is one hour short of seven days and still fresh, while exactly seven
    // days is stale. A fetch time that lies ahead of now also counts as fresh.
    EXPECT_FALSE(calendarStale(rows, now.addSecs(-(6 * 24 + 23) * 3600), now));
    EXPECT_TRUE(calendarStale(rows, now.addDays(-7), now));
    EXPECT_FALSE(calendarStale(rows, now.addDays(3), now));
}

class CalendarFetch : public ::testing::Test {
protected:
    // The fake server's certificate is issued for the tests, so the client is handed the test CA
    // to verify it.
    static QCoro::Task<OisTrustContext> trust() { co_return OisTrustContext{{test::testTls().ca}}; }

    CalendarSource source() {
        CalendarSource s;
        s.url = site.url(QStringLiteral("/tr-TR/akademik-takvim-2026--2027/167276"));
        s.trust = &CalendarFetch::trust;
        return s;
    }

    test::FakeHttpsServer site;
    // Declared before the controller because members are built in this order and the controller's
    // constructor takes the client.
    OisClient client;
    OisController controller{client, nullptr};
};

TEST_F(CalendarFetch, ASuccessfulFetchStoresRowsAndTimeAFailureKeepsThem) {
    site.serve(QStringLiteral("/tr-TR/akademik-takvim-2026--2027/167276"), 200,
               fixture("calendar.html").toUtf8());
    const QDateTime t1(QDate(2027, 1, 5), QTime(10, 0));
    controller.setClock([&] { return t1; });
    test::runTask(refreshCalendar(&controller, source()));
    EXPECT_FALSE(controller.error()) << controller.errorText().toStdString();
    ASSERT_EQ(controller.calendarRows().size(), 8);
    EXPECT_EQ(controller.calendarAt(), t1);
    EXPECT_FALSE(controller.busy());

    site.serve(QStringLiteral("/tr-TR/akademik-takvim-2026--2027/167276"), 404, "yok");
    // Eight days later, so a failure that wrongly moved the fetch time would show up as a value
    // other than t1.
    controller.setClock([&] { return t1.addDays(8); });
    test::runTask(refreshCalendar(&controller, source()));
    EXPECT_EQ(controller.errorText(), QStringLiteral("Akademik takvim alınamadı (HTTP 404)."));
    EXPECT_EQ(controller.calendarRows().size(), 8);
    EXPECT_EQ(controller.calendarAt(), t1);
}

TEST_F(CalendarFetch, MalformedUtf8IsReplacedAndAnEmptyPageIsASuccess) {
    site.serve(QStringLiteral("/tr-TR/akademik-takvim-2026--2027/167276"), 200,
               QByteArray("<table><tr><td>Vize \xff\xfe</td><td>10.11.2026</td></tr></table>"));
    const QList<QStringList> rows = test::runTask(fetchCalendarRows(source()));
    ASSERT_EQ(rows.size(), 1);
    // Each bad byte reads as the replacement character, not as nothing.
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("Vize ") + QString(2, QChar(0xFFFD)),
                                    QStringLiteral("10.11.2026")}));

    site.serve(QStringLiteral("/tr-TR/akademik-takvim-2026--2027/167276"), 200,
               "<html><body>boş</body></html>");
    // A page without any dated text is an answer and not an error: the rows become empty, yet the
    // fetch time is set.
    test::runTask(refreshCalendar(&controller, source()));
    EXPECT_TRUE(controller.calendarRows().isEmpty());
    EXPECT_TRUE(controller.calendarAt().has_value());
}

TEST_F(CalendarFetch, StaleCheckFetchesOnceAndNotWhileBusy) {
    site.serve(QStringLiteral("/tr-TR/akademik-takvim-2026--2027/167276"), 200,
               fixture("calendar.html").toUtf8());
    // The call is not awaited, but the controller is busy by the time it returns. That is what
    // turns the second call away and keeps the server at one request.
    refreshCalendarIfStale(&controller, source());
    EXPECT_TRUE(controller.busy());
    refreshCalendarIfStale(&controller, source()); // busy: nothing more
    ASSERT_TRUE(eventually([&] { return !controller.busy(); }));
    EXPECT_EQ(site.requests().size(), 1u);
    refreshCalendarIfStale(&controller, source()); // fresh now
    EXPECT_FALSE(controller.busy());
    EXPECT_EQ(site.requests().size(), 1u);
}

} // namespace
} // namespace zv
