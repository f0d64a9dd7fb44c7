// The rules of the overview, users and password-request tabs without a window.
#include "admin/ui/admin_overview.h"
#include "admin/ui/admin_users.h"
#include "admin/ui/password_requests.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zv;

namespace {

// Text that does not parse, or that is no object, gives an empty map and no error. A typo in one
// of the literals below would therefore look like missing keys.
QVariantMap statsFrom(const char* json) {
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

// Reads the shown value of each tile as text, in tile order, so one comparison covers both the
// numbers and their positions.
QStringList values(const QVariantList& tiles) {
    QStringList out;
    for (const QVariant& t : tiles)
        out << t.toMap().value("value").toString();
    return out;
}

TEST(AdminOverview, TileColumnsFollowTheWidth) {
    struct Case {
        double width;
        int columns;
    };
    // The pairs stand on both sides of each limit: 499 and 500, then 799 and 800. The gaps of 12
    // between the columns come off before dividing: a width of 800 gives (800 - 4 * 12) / 5 =
    // 150.4 for each tile.
    for (const Case& c :
         {Case{320, 2}, Case{499, 2}, Case{500, 3}, Case{799, 3}, Case{800, 5}, Case{1000, 5}}) {
        EXPECT_EQ(overviewColumns(c.width), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(overviewTileWidth(c.width), (c.width - (c.columns - 1) * 12) / c.columns) << c.width;
    }
}

TEST(AdminOverview, TilesInOrderWithZeroForMissingAndNull) {
    // "suspended" is null and the message count is absent, and both show 0. The string "12+" and
    // the fraction 2.5 pass through as sent, because a tile shows the value and does not calculate
    // with it. The unknown key "extra" adds no tile.
    const QVariantList tiles = overviewTiles(statsFrom(
        R"({"users": 1204, "suspended": null, "bugs_open": "12+", "reports_open": 2.5, "extra": 9})"));
    ASSERT_EQ(tiles.size(), 5);
    QStringList labels, colors;
    for (const QVariant& t : tiles) {
        labels << t.toMap().value("label").toString();
        // QColor::name gives lower-case hex digits, so they are raised to match the expected list.
        colors << t.toMap().value("color").value<QColor>().name(QColor::HexRgb).toUpper();
    }
    EXPECT_EQ(labels, (QStringList{"Kullanıcı", "Askıda", "Açık hata raporu", "Açık şikayet", "Mesaj"}));
    EXPECT_EQ(colors, (QStringList{"#3B82F6", "#EF4444", "#F97316", "#EC4899", "#06B6D4"}));
    EXPECT_EQ(values(tiles), (QStringList{"1204", "0", "12+", "2.5", "0"}));
    // Even without any statistics all five tiles are there, so the layout does not depend on the
    // answer.
    EXPECT_EQ(values(overviewTiles({})), (QStringList{"0", "0", "0", "0", "0"}));
}

TEST(AdminOverview, DepartmentBarsAgainstTheLargestCount) {
    // The largest count, 40, is the full bar: 10 / 40 = 0.25 and 20 / 40 = 0.5. The 20 arrives as
    // a string and still counts as a number. A null department gets the name "(boş)".
    const QVariantList bars = departmentBars(statsFrom(
        R"({"by_dept": [{"department": "Bilgisayar", "n": 40}, {"department": null, "n": 10}, {"department": "Fizik", "n": "20"}]})"));
    ASSERT_EQ(bars.size(), 3);
    EXPECT_EQ(bars[0].toMap().value("name").toString(), "Bilgisayar");
    EXPECT_EQ(bars[1].toMap().value("name").toString(), "(boş)");
    EXPECT_DOUBLE_EQ(bars[0].toMap().value("fraction").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(bars[1].toMap().value("fraction").toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(bars[2].toMap().value("fraction").toDouble(), 0.5);
    EXPECT_EQ(bars[2].toMap().value("count").toString(), "20") << "the count as the server sent it";

    // Every count zero: the largest count is 1, so all bars are empty.
    const QVariantList zero = departmentBars(
        statsFrom(R"({"by_dept": [{"department": "A", "n": 0}, {"department": "B", "n": 0}]})"));
    // Without that lower limit of 1 the fraction would be 0 / 0, which is not a number and would
    // fail this comparison.
    for (const QVariant& b : zero)
        EXPECT_DOUBLE_EQ(b.toMap().value("fraction").toDouble(), 0.0);
    EXPECT_TRUE(departmentBars(statsFrom(R"({"by_dept": null})")).isEmpty());
    EXPECT_TRUE(departmentBars({}).isEmpty());

    // Counts no int holds, or below zero: no bar, and the others keep theirs.
    const QVariantList odd = departmentBars(statsFrom(
        R"({"by_dept": [{"department": "A", "n": 1e30}, {"department": "B", "n": -5}, {"department": "C", "n": 8}]})"));
    // Rows without a usable count stay in the list. They are left out of the maximum, though: it
    // is 8 and not 1e30, so C gets 8 / 8 = 1.0.
    ASSERT_EQ(odd.size(), 3);
    EXPECT_DOUBLE_EQ(odd[0].toMap().value("fraction").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(odd[1].toMap().value("fraction").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(odd[2].toMap().value("fraction").toDouble(), 1.0);
}

// Only the parts that the row depends on can be chosen. The department is optional so that the
// tests can tell "none" from an empty string.
AdminUserEntry user(bool admin, bool suspended, std::optional<QString> department = QStringLiteral("Fizik")) {
    AdminUserEntry e;
    e.profile.id = QStringLiteral("u1");
    e.profile.username = QStringLiteral("ayse");
    e.profile.firstName = QStringLiteral("Ayşe");
    e.profile.lastName = QStringLiteral("Kaya");
    e.profile.department = department;
    e.profile.isAdmin = admin;
    e.suspended = suspended;
    return e;
}

TEST(AdminUsers, MenuAndChipPerRow) {
    struct Case {
        const char* name;
        AdminUserEntry entry;
        QStringList menu; // labels
        QString chip;
    };
    // The two states change the menu independently: suspension swaps the first label, admin rights
    // swap the second. An admin's row also has no entry for resetting the password. There is room
    // for one chip only, and "Admin" wins over "Askıda".
    const QList<Case> cases = {
        {"plain",
         user(false, false),
         {"Askıya al", "Admin yap", "Rozetler", "Şifreyi sıfırla", "Kullanıcıyı sil"},
         ""},
        {"suspended",
         user(false, true),
         {"Askıyı kaldır", "Admin yap", "Rozetler", "Şifreyi sıfırla", "Kullanıcıyı sil"},
         "Askıda"},
        {"admin",
         user(true, false),
         {"Askıya al", "Admin yetkisini al", "Rozetler", "Kullanıcıyı sil"},
         "Admin"},
        {"suspended admin",
         user(true, true),
         {"Askıyı kaldır", "Admin yetkisini al", "Rozetler", "Kullanıcıyı sil"},
         "Admin"},
    };
    for (const Case& c : cases) {
        const QVariantMap row = adminUserRow(c.entry);
        QStringList labels;
        for (const QVariant& m : row.value("menu").toList())
            labels << m.toMap().value("label").toString();
        EXPECT_EQ(labels, c.menu) << c.name;
        EXPECT_EQ(row.value("chipLabel").toString(), c.chip) << c.name;
        // Deleting comes last in each menu and carries the mark of a destructive action.
        EXPECT_TRUE(row.value("menu").toList().last().toMap().value("destructive").toBool()) << c.name;
    }
    EXPECT_EQ(adminUserRow(user(false, false)).value("subtitle").toString(), "@ayse · Fizik");
    EXPECT_EQ(adminUserRow(user(false, false, std::nullopt)).value("subtitle").toString(), "@ayse");
    // An empty department counts like a missing one, so no separator is left hanging after the
    // user name.
    EXPECT_EQ(adminUserRow(user(false, false, QString())).value("subtitle").toString(), "@ayse");
    EXPECT_EQ(adminUserRow(user(false, false)).value("displayName").toString(), "Ayşe Kaya");
}

TEST(AdminUsers, BadgeEditorTable) {
    struct Case {
        const char* name;
        QStringList start;
        bool founderRight;
        std::function<void(BadgeEditorModel&)> act;
        QStringList expected;
        bool canAdd;
    };
    const QStringList six{"a", "b", "c", "d", "e", "f"};
    // Each case starts from a badge list, makes one edit and compares the whole list, so order and
    // duplicates count too. Without the founder right setFounder changes nothing in either
    // direction. The limit of six holds only for custom badges: setDeveloper still makes a
    // seventh. Taking the founder badge away removes one occurrence, so kurucu, x, kurucu leaves
    // x, kurucu.
    const QList<Case> cases = {
        {"kurucu locked without the right",
         {"kurucu"},
         false,
         [](BadgeEditorModel& m) { m.setFounder(false); },
         {"kurucu"},
         true},
        {"kurucu cannot be given without the right",
         {},
         false,
         [](BadgeEditorModel& m) { m.setFounder(true); },
         {},
         true},
        {"nor typed as a custom badge",
         {},
         false,
         [](BadgeEditorModel& m) { EXPECT_FALSE(m.addCustomBadge("kurucu")); },
         {},
         true},
        {"no custom badge passes for a reserved one, even from a founder",
         {"x"},
         true,
         [](BadgeEditorModel& m) {
             // The spellings differ in case, in dotted and dotless i, and in ş against s. All are
             // refused, so the comparison has to level these differences first. The founder right
             // does not help here, since it works through setFounder and not through typed text.
             for (const char* lookAlike : {"admin", "Admin", "ADMİN", "admın", "Kurucu", "KURUCU", "kurucu",
                                           "Geliştirici", "GELISTIRICI", "gelistirici"})
                 EXPECT_FALSE(m.addCustomBadge(QString::fromUtf8(lookAlike))) << lookAlike;
         },
         {"x"},
         true},
        {"a founder gives it",
         {"x"},
         true,
         [](BadgeEditorModel& m) { m.setFounder(true); },
         {"x", "kurucu"},
         true},
        {"a founder takes the first occurrence",
         {"kurucu", "x", "kurucu"},
         true,
         [](BadgeEditorModel& m) { m.setFounder(false); },
         {"x", "kurucu"},
         true},
        {"gelistirici beyond the limit makes 7", six, false,
         [](BadgeEditorModel& m) { m.setDeveloper(true); }, six + QStringList{"gelistirici"}, false},
        {"no seventh custom badge", six, false,
         [](BadgeEditorModel& m) { EXPECT_FALSE(m.addCustomBadge("g")); }, six, false},
        {"a duplicate is refused",
         {"Destekçi"},
         false,
         [](BadgeEditorModel& m) { EXPECT_FALSE(m.addCustomBadge(" Destekçi ")); },
         {"Destekçi"},
         true},
        {"a blank adds nothing",
         {},
         false,
         [](BadgeEditorModel& m) { EXPECT_FALSE(m.addCustomBadge("   ")); },
         {},
         true},
        {"trimmed and appended",
         {"gelistirici"},
         false,
         [](BadgeEditorModel& m) { EXPECT_TRUE(m.addCustomBadge("  Moderatör ")); },
         {"gelistirici", "Moderatör"},
         true},
        {"longer than 20 is refused",
         {},
         false,
         [](BadgeEditorModel& m) { EXPECT_FALSE(m.addCustomBadge(QString(21, 'x'))); },
         {},
         true},
        {"a delete mark removes a custom badge",
         {"a", "b"},
         false,
         [](BadgeEditorModel& m) { m.removeBadge("a"); },
         {"b"},
         true},
    };
    for (const Case& c : cases) {
        BadgeEditorModel m;
        // The right has to be in place before the edit runs, because setFounder depends on it.
        m.setCanGrantFounder(c.founderRight);
        m.setBadges(c.start);
        c.act(m);
        EXPECT_EQ(m.badges(), c.expected) << c.name;
        EXPECT_EQ(m.canAddCustom(), c.canAdd) << c.name;
        // The hint follows canAddCustom, so the field explains why it takes no more input once six
        // badges are reached.
        EXPECT_EQ(m.customHint(), c.canAdd ? "Örn. Destekçi, Moderatör" : "En fazla 6 rozet") << c.name;
    }
    BadgeEditorModel m;
    m.setBadges({"kurucu", "x", "gelistirici", "y"});
    // The custom list leaves out the two badges that have switches of their own and keeps the
    // order of the rest.
    EXPECT_EQ(m.customBadges(), (QStringList{"x", "y"}));

    Profile founder;
    founder.badges = {"kurucu"};
    // The right comes from holding the kurucu badge. An empty profile does not have it, and
    // neither does a profile that is not loaded.
    EXPECT_TRUE(BadgeEditorModel::canGrantFounderFor(founder));
    EXPECT_FALSE(BadgeEditorModel::canGrantFounderFor(Profile{}));
    EXPECT_FALSE(BadgeEditorModel::canGrantFounderFor(std::nullopt));
}

TEST(PasswordRequests, UnknownUserAndMissingContact) {
    PasswordResetRequest r;
    r.id = 7;
    r.userId = QStringLiteral("u9");
    // No time zone is given, so this is local time, and the expected text is the same on every
    // machine. Hours and minutes are padded to two digits, the day is not.
    r.createdAt = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
    QVariantMap card = passwordRequestCard(r, {});
    EXPECT_EQ(card.value("username").toString(), "?");
    EXPECT_EQ(card.value("contact").toString(), "-");
    EXPECT_EQ(card.value("userId").toString(), "u9") << "the stored id is what a reset sends";
    EXPECT_EQ(card.value("time").toString(), "5 Mart 2026 09:07");
    r.contact = QStringLiteral("<b>ayse@example.com</b>");
    card = passwordRequestCard(r, {{"u9", "ayse"}});
    EXPECT_EQ(card.value("username").toString(), "ayse");
    // The card neither strips nor escapes markup. The contact comes from whoever made the request,
    // so turning it into plain display is up to the view.
    EXPECT_EQ(card.value("contact").toString(), "<b>ayse@example.com</b>") << "shown as given";
    EXPECT_EQ(card.value("warning").toString(), "");
    // The third argument is false when left out, which is why the card above has no warning.
    EXPECT_EQ(passwordRequestCard(r, {}, true).value("warning").toString(),
              "Farklı iletişim bilgileriyle birden çok talep var: kimliği doğrula.");
}

TEST(PasswordRequests, AUserWhoseRequestsNameDifferentContactsIsMarked) {
    const auto request = [](qint64 id, const char* user, std::optional<QString> contact,
                            bool differ = false) {
        PasswordResetRequest r;
        r.id = id;
        r.userId = QString::fromLatin1(user);
        r.contact = std::move(contact);
        r.contactsDiffer = differ;
        return r;
    };
    // ayse is marked because her two contacts differ, and eda because one request has no contact
    // and the other has one. can gave the same contact twice and is not marked. fatih has a single
    // request, yet the server's flag is enough. gul has one request and no flag, so there is
    // nothing to compare.
    const QList<PasswordResetRequest> requests = {
        request(9, "ayse", QStringLiteral("yabanci@example.com")),
        request(8, "can", QStringLiteral("can@example.com")),
        request(7, "ayse", QStringLiteral("ayse@example.com")),
        request(6, "can", QStringLiteral("can@example.com")), // the same contact twice
        request(5, "eda", std::nullopt),
        request(4, "eda", QStringLiteral("eda@example.com")), // none against one
        // The server saw another contact among this user's requests that are not listed.
        request(3, "fatih", QStringLiteral("fatih@example.com"), true),
        request(2, "gul", QStringLiteral("gul@example.com")),
    };
    EXPECT_EQ(usersWithDifferentContacts(requests), (QSet<QString>{"ayse", "eda", "fatih"}));
    EXPECT_TRUE(usersWithDifferentContacts({}).isEmpty());
}

} // namespace
