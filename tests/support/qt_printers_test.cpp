// A failure message shows Qt's values as a person reads them.
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>

namespace {

// Printing happens while the table is built, so the loop compares plain strings and a mismatch
// reads the same whichever type it came from.
TEST(QtPrinters, FailureMessagesShowQtValuesAsText) {
    // QJsonObject keeps its keys sorted, so the compact form has "ad" before "yaş" whatever order
    // they are written in here.
    const QJsonObject object{{"ad", "Ayşe"}, {"yaş", 20}};
    const QJsonArray array{1, "iki", QJsonValue::Null};
    struct Case {
        std::string printed;
        std::string expected;
    };
    // Quotes tell a text from a number or a keyword: "metin" as a JSON value prints with them,
    // while 2.5, true and null print bare.
    const Case cases[] = {
        {testing::PrintToString(QStringLiteral("öğrenci")), "\"öğrenci\""},
        {testing::PrintToString(QByteArray("enc1:abc")), "\"enc1:abc\""},
        {testing::PrintToString(QUrl(QStringLiteral("https://ois.example.edu.tr/auth/login"))),
         "QUrl(\"https://ois.example.edu.tr/auth/login\")"},
        {testing::PrintToString(QVariant(3)), "QVariant(int, 3)"},
        {testing::PrintToString(QVariant(QStringLiteral("metin"))), "QVariant(QString, \"metin\")"},
        {testing::PrintToString(QVariant()), "QVariant(Invalid)"},
        {testing::PrintToString(QJsonValue(QStringLiteral("metin"))), "\"metin\""},
        {testing::PrintToString(QJsonValue(2.5)), "2.5"},
        {testing::PrintToString(QJsonValue(true)), "true"},
        {testing::PrintToString(QJsonValue(QJsonValue::Null)), "null"},
        {testing::PrintToString(QJsonValue(QJsonValue::Undefined)), "undefined"},
        {testing::PrintToString(QJsonValue(object)), "{\"ad\":\"Ayşe\",\"yaş\":20}"},
        {testing::PrintToString(object), "{\"ad\":\"Ayşe\",\"yaş\":20}"},
        {testing::PrintToString(array), "[1,\"iki\",null]"},
        {testing::PrintToString(object[QStringLiteral("ad")]), "\"Ayşe\""},
        {testing::PrintToString(array.at(1)), "\"iki\""},
    };
    // EXPECT_EQ records a mismatch and goes on, so one wrong row does not hide the rows after it.
    for (const Case& c : cases)
        EXPECT_EQ(c.printed, c.expected);
}

} // namespace
