/*
 * Checks the text that OrderedJson writes and the ISO date helpers. Tables of input and expected
 * result drive the number and date cases, while one nested object is compared as exact text and
 * then read back through QJsonDocument. The tests share no state and can run in any order.
 */
#include "platform/json/iso_date_time.h"
#include "platform/json/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace zv;

TEST(JsonWriter, NumbersKeepTheirForm) {
    const struct {
        // The C++ type of the initializer picks the kind of number: 4.0 is a double and keeps its
        // fraction as "4.0", while qint64(5) is an integer and gives "5". NaN and infinity have no
        // form in JSON and are written as null.
        OrderedJson value;
        const char* text;
    } cases[] = {
        {4.0, "4.0"},
        {0.0, "0.0"},
        {-2.0, "-2.0"},
        {3.5, "3.5"},
        {0.1, "0.1"},
        {1e21, "1e+21"},
        {qint64(5), "5"},
        {qint64(-7), "-7"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.toText(), QString::fromLatin1(c.text));
}

TEST(JsonWriter, ObjectsKeepKeyOrderAndTextsAreEscapedOnlyWhereNeeded) {
    OrderedJson inner = OrderedJson::array();
    inner.append(true).append(nullptr).append(QStringLiteral("İğüş/ö"));
    OrderedJson json = OrderedJson::object();
    // The keys go in as z, a, m, so a writer that sorted them would put "a" first and fail the
    // text comparison.
    json.insert(QStringLiteral("z"), qint64(1))
        .insert(QStringLiteral("a"), QStringLiteral("q\"b\\s\n\t\x01"))
        .insert(QStringLiteral("m"), std::move(inner));
    const QString text = json.toText();
    EXPECT_EQ(text, QStringLiteral(R"({"z":1,"a":"q\"b\\s\n\t\u0001","m":[true,null,"İğüş/ö"]})"));
    // What we write is JSON that reads back to the same values.
    const auto back = QJsonDocument::fromJson(text.toUtf8()).object();
    EXPECT_EQ(back.value(QStringLiteral("a")).toString(), QStringLiteral("q\"b\\s\n\t\x01"));
    EXPECT_EQ(back.value(QStringLiteral("m")).toArray().at(2).toString(), QStringLiteral("İğüş/ö"));
}

TEST(IsoDateTime, ParsesTheFormsOtherWritersUse) {
    const QDateTime local(QDate(2026, 11, 2), QTime(9, 5, 7, 123), Qt::LocalTime);
    // A text without an offset is local time; one with Z or an offset is converted, so
    // 09:05:07+03:00 is 06:05:07 UTC.
    const struct {
        const char* text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"2026-11-02T09:05:07.123", local},
        {"2026-11-02T09:05:07.123456", local}, // microseconds are cut to milliseconds
        {"2026-11-02 09:05:07.123", local},
        {"2026-11-02", QDateTime(QDate(2026, 11, 2), QTime(0, 0), Qt::LocalTime)},
        {"2026-11-02T09:05", QDateTime(QDate(2026, 11, 2), QTime(9, 5), Qt::LocalTime)},
        {"2026-11-02T09:05:07.123Z",
         QDateTime(QDate(2026, 11, 2), QTime(9, 5, 7, 123), Qt::UTC).toLocalTime()},
        {"2026-11-02T09:05:07+03:00", QDateTime(QDate(2026, 11, 2), QTime(6, 5, 7), Qt::UTC).toLocalTime()},
        {"2026-02-30", std::nullopt},
        {"yarın", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = parseIsoDateTime(QString::fromUtf8(c.text));
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (parsed)
            EXPECT_EQ(*parsed, *c.expected) << c.text;
    }
    EXPECT_EQ(formatIsoLocal(local), QStringLiteral("2026-11-02T09:05:07.123"));
    EXPECT_EQ(formatIsoDay(QDate(2026, 1, 3)), QStringLiteral("2026-01-03"));
}
