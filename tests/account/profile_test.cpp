/*
 * Checks how a profile row is read and how the name, initials and badges shown to the user are
 * derived from it. Profile::fromJson turns the row into a Profile or throws a FormatError, and
 * displayName() and initials() work on the result. Badges take their own path: parseBadges()
 * filters the stored JSON, orderedBadges() combines the list with the admin flag, and badgeStyle()
 * supplies label and colours. The functions depend on their arguments alone, so the tests need no
 * fixture and can run in any order.
 */
#include "account/format_error.h"
#include "account/profile.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <ostream>

using namespace zv;

namespace {

// An undefined value leaves the column out, while a null value is inserted as an explicit null.
// Both occur in the tests and must lead to the same fallback.
QJsonObject row(const QJsonValue& first, const QJsonValue& last, const QString& username = "ayse") {
    QJsonObject o{{"id", "u1"}, {"username", username}};
    if (!first.isUndefined())
        o.insert("first_name", first);
    if (!last.isUndefined())
        o.insert("last_name", last);
    return o;
}

TEST(ProfileTest, DisplayNameAndInitials) {
    struct Case {
        QJsonValue first, last;
        QString username, displayName, initials;
    };
    const QJsonValue none(QJsonValue::Undefined);
    // Blank or absent names fall back to the username. Initials come from the first two words of
    // the displayed name, so "mehmet ali yılmaz" gives MA and not MY. Joining " Elif " and "Şahin"
    // leaves two spaces in the middle, and the empty piece between them must not count as a word.
    // A no-break space separates words too, and an emoji, two UTF-16 units in a QString, has to
    // stay whole.
    const QList<Case> cases = {
        {"Ayşe", QJsonValue(), "ayse", "Ayşe", "A"},
        {"  ", QJsonValue(), "ayse", "ayse", "A"},
        {none, none, "zeynep", "zeynep", "Z"},
        {"mehmet ali", "yılmaz", "m", "mehmet ali yılmaz", "MA"},
        {"ismail", "  ", "m", "ismail", "I"},           // plain Unicode upper-casing: i -> I
        {" Elif ", "Şahin", "e", " Elif  Şahin", "EŞ"}, // parts joined untrimmed
        {QString::fromUtf8("Can\u00A0Deniz"), none, "c", QString::fromUtf8("Can\u00A0Deniz"), "CD"},
        {QString::fromUtf8("\U0001F600 smile"), none, "s", QString::fromUtf8("\U0001F600 smile"),
         QString::fromUtf8("\U0001F600S")},
    };
    for (const Case& c : cases) {
        const Profile p = Profile::fromJson(row(c.first, c.last, c.username));
        EXPECT_EQ(p.displayName(), c.displayName);
        EXPECT_EQ(p.initials(), c.initials) << c.displayName.toStdString();
    }
}

TEST(ProfileTest, ReadsColumnsWithTheirDefaults) {
    const Profile p = Profile::fromJson(QJsonObject{{"id", "u1"},
                                                    {"username", "ayse"},
                                                    {"department", QJsonValue()},
                                                    {"faculty", "Mühendislik"},
                                                    {"is_admin", QJsonValue()},
                                                    {"badges", QJsonArray{"kurucu", "", 5, "gezgin"}}});
    // An explicit null counts as an absent optional column, and for the admin flag it means false.
    EXPECT_FALSE(p.department);
    EXPECT_FALSE(p.isAdmin);
    // Empty and non-text entries are skipped one by one; a bad entry does not fail the whole row.
    EXPECT_EQ(p.badges, (QStringList{"kurucu", "gezgin"}));
    EXPECT_TRUE(Profile::fromJson(QJsonObject{{"id", "u"}, {"username", "x"}, {"is_admin", true}}).isAdmin);
}

TEST(ProfileTest, MalformedRowsFailAsFormatErrors) {
    // The id and the username are required and must be texts. Optional columns may be missing or
    // null, but a value of the wrong type fails the row, and "yes" is not taken as true.
    const QList<QJsonObject> bad = {
        {{"username", "x"}},
        {{"id", 7}, {"username", "x"}},
        {{"id", "u"}, {"username", QJsonValue()}},
        {{"id", "u"}, {"username", "x"}, {"first_name", 3}},
        {{"id", "u"}, {"username", "x"}, {"faculty", QJsonArray()}},
        {{"id", "u"}, {"username", "x"}, {"is_admin", "yes"}},
    };
    for (const QJsonObject& o : bad)
        EXPECT_THROW(Profile::fromJson(o), FormatError);
}

TEST(ProfileTest, ParseBadgesKeepsOnlyNonEmptyTexts) {
    // A value that is not an array gives no badges instead of an error, so odd badge data cannot
    // block the profile.
    EXPECT_TRUE(parseBadges("kurucu").isEmpty());
    EXPECT_TRUE(parseBadges(QJsonValue()).isEmpty());
    // Texts are kept exactly as stored: no trimming and no removal of duplicates.
    EXPECT_EQ(parseBadges(QJsonArray{" a ", "", 1, true, "b", "b"}), (QStringList{" a ", "b", "b"}));
}

TEST(ProfileTest, BadgeDisplayOrder) {
    struct Case {
        QStringList stored;
        bool admin;
        QStringList shown;
    };
    // The order is founder, developer, admin, then the rest as stored. In the first row "kurucu"
    // moves to the front, "admin" is added because of the flag, and both "gezgin" entries stay. In
    // the second row the stored "admin" does not produce a second chip.
    const QList<Case> cases = {
        {{"gezgin", "kurucu", "gezgin"}, true, {"kurucu", "admin", "gezgin", "gezgin"}},
        {{"admin", "gelistirici", "kurucu"}, true, {"kurucu", "gelistirici", "admin"}},
        {{}, false, {}},
        {{"x", "y"}, false, {"x", "y"}},
        // The Admin chip follows the admin flag alone, the founder chip the
        // founder badge alone: stored look-alikes show as nothing.
        {{"admin"}, false, {}},
        {{"Admin", "ADMİN", "admın", " admin "}, false, {}},
        {{"Kurucu", "KURUCU", " kurucu", "Geliştirici", "GELISTIRICI", "Destekçi"}, false, {"Destekçi"}},
        {{"Kurucu", "kurucu"}, true, {"kurucu", "admin"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orderedBadges(c.stored, c.admin), c.shown) << c.stored.join(",").toStdString();
}

TEST(ProfileTest, ReservedBadgesInEverySpelling) {
    // The match ignores case, outer spaces including the no-break space, and the difference
    // between dotted and dotless i. Without the last rule "ADMİN" or "admın" could pass as a
    // custom badge.
    for (const char* reserved :
         {"kurucu", "Kurucu", "KURUCU", " kurucu\u00a0", "gelistirici", "GELİŞTİRİCİ", "Geliştirici",
          "GELISTIRICI", "admin", "Admin", "ADMIN", "ADMİN", "admın", "AdMıN"})
        EXPECT_TRUE(isReservedBadge(QString::fromUtf8(reserved))) << reserved;
    // The whole text has to match, so a longer word such as "adminler" stays free, and so does
    // "adm in" with its inner space.
    for (const char* custom :
         {"Destekçi", "Moderatör", "adminler", "Kurucular", "kurucu ekibi", "gelistir", "adm in"})
        EXPECT_FALSE(isReservedBadge(QString::fromUtf8(custom))) << custom;
}

TEST(ProfileTest, BadgeStyles) {
    EXPECT_EQ(badgeStyle("kurucu").label, QStringLiteral("Kurucu"));
    EXPECT_EQ(badgeStyle("gelistirici").label, QStringLiteral("Geliştirici"));
    EXPECT_EQ(badgeStyle("admin").start, QColor(0x3B82F6));
    // An unknown badge uses its own text as the label together with a shared pair of colours.
    const BadgeStyle other = badgeStyle("gezgin");
    EXPECT_EQ(other.label, QStringLiteral("gezgin"));
    EXPECT_EQ(other.start, QColor(0x10B981));
    EXPECT_EQ(other.end, QColor(0x14B8A6));
}

} // namespace
