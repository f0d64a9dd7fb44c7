/*
 * Pins down the two rules behind an update offer: how version strings are ordered, and which JSON
 * values become a ReleaseInfo at all.
 */
#include "core/update/release_info.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zv;

TEST(CompareVersion, AgainstTheOwnVersion) {
    struct Case {
        const char* version;
        // Sign of the comparison with 1.0.10: 1 for newer, 0 for equal, -1 for older. Parts after
        // the fourth don't count, so 1.0.10.0.5 is equal, and a part that isn't a number puts
        // 1.0.x below.
        int sign;
    } cases[] = {
        {"1.0.11", 1},     {"1.1", 1},    {"2", 1},      {"1.0.10", 0},       {"1.0.10.0", 0},
        {"1.0.10.0.5", 0}, {"1.0.9", -1}, {"1.0.x", -1}, {" 1 . 0 . 12 ", 1}, {"", -1},
    };
    for (const auto& c : cases) {
        const int r = compareVersion(QString::fromUtf8(c.version), QStringLiteral("1.0.10"));
        // Reduces r to its sign, so compareVersion may return any size of number: 7 gives 1 - 0 =
        // 1, -3 gives 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.version;
    }
}

TEST(ReleaseInfo, ReadsTheBackendAnswer) {
    const auto parse = [](const char* json) {
        return ReleaseInfo::fromJson(QJsonDocument::fromJson(json).object());
    };
    auto full = parse(
        R"({"version":"1.0.11","url":"https://x/a.exe","sha256":"ab","notes":"Yeni","mandatory":true})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->notes, QStringLiteral("Yeni"));
    EXPECT_TRUE(full->mandatory);

    auto bare =
        parse(R"({"version":"1.0.11","url":"https://x/a.exe","sha256":"ab","notes":null,"mandatory":null})");
    ASSERT_TRUE(bare);
    // A null in an optional key reads as absent, not as empty text or an error.
    EXPECT_EQ(bare->notes, std::nullopt);
    EXPECT_FALSE(bare->mandatory);

    // Missing or non-text required keys, and versions that would change the file name.
    for (const char* bad :
         {R"({"url":"https://x","sha256":"ab"})", R"({"version":11,"url":"https://x","sha256":"ab"})",
          R"({"version":"1.0.11","sha256":"ab"})",
          R"({"version":"../../evil","url":"https://x","sha256":"ab"})",
          R"({"version":"1.0.11\n","url":"https://x","sha256":"ab"})",
          R"({"version":"1.2.3.4.5","url":"https://x","sha256":"ab"})"})
        EXPECT_FALSE(parse(bad)) << bad;
    EXPECT_FALSE(ReleaseInfo::fromJson(QJsonValue()));
    EXPECT_FALSE(ReleaseInfo::fromJson(QJsonDocument::fromJson("[1]").array()));
}
