// The inbox through the real application root: its rows are kept by message
// id, so typing in the search, a read mark or a rating leaves the other rows
// (their items and their finished entrance) as they are.
#include "portal/ois_controller.h"
#include "portal/ui/ois_inbox.h"
#include "shell/frame/qml_modules.h"
#include "support/run_task.h"
#include "support/screen/screen_kit.h"

#include <QJsonArray>
#include <QPointer>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::ScreenKit;

ScreenKit::Options portalOptions() {
    ScreenKit::Options o;
    o.portal = true;
    return o;
}

class InboxRows : public ::testing::Test {
protected:
    void SetUp() override {
        kit.signIn(QStringLiteral("ali"), {{"is_admin", true}});
        kit.portal()->setMessagePages(
            {QJsonArray{
                test::messageRow(5, QStringLiteral("BIL101 vize tarihi değişti"), QStringLiteral("0")),
                test::messageRow(6, QStringLiteral("Ödev teslimi: 2. proje"), QStringLiteral("0")),
                test::messageRow(7, QStringLiteral("Kulüp etkinliği")), test::messageRow(8, QString())}},
            1);
        ASSERT_NE(kit.loadApplication(), nullptr);
        OisController& ois = *kit.objects().ois;
        ASSERT_TRUE(test::runTask(ois.loadCaptcha()).has_value());
        ASSERT_EQ(test::runTask(
                      ois.connect(QStringLiteral("2021"), QStringLiteral("gizli"), QStringLiteral("dogru"))),
                  std::nullopt);
        ASSERT_TRUE(kit.waitFor([&] { return !ois.busy(); }));

        // Araçlar, then the tile "OİS Mesajları".
        ASSERT_TRUE(kit.click(QStringLiteral("railEntry5")));
        ASSERT_TRUE(kit.waitFor([&] {
            QQuickItem* tile = kit.findAnywhere(QStringLiteral("tool4"));
            return tile && kit.onScreen(tile);
        }));
        kit.settle(700); // the tiles have entered
        ASSERT_TRUE(kit.click(QStringLiteral("tool4")));
        ASSERT_TRUE(kit.waitFor([&] {
            QQuickItem* page = kit.findAnywhere(QStringLiteral("oisInboxScreen"));
            inbox = page ? page->property("view").value<OisInboxView*>() : nullptr;
            return inbox && inbox->loaded() && kit.findAnywhere(QStringLiteral("inboxRow8"));
        }));
        // Every row has entered.
        ASSERT_TRUE(kit.waitFor([&] {
            for (int id : {5, 6, 7, 8})
                if (!ScreenKit::entranceOf(row(id)) ||
                    !ScreenKit::entranceOf(row(id))->property("finished").toBool())
                    return false;
            return true;
        }));
        for (int id : {5, 6, 7, 8})
            before.insert(id, row(id));
    }

    QQuickItem* row(int id) { return kit.findAnywhere(QStringLiteral("inboxRow%1").arg(id)); }
    // The rows that are still the very items they were after the first load.
    QList<int> keptRows() {
        QList<int> out;
        for (int id : {5, 6, 7, 8})
            if (before.value(id) && row(id) == before.value(id).data())
                out << id;
        return out;
    }
    bool allAtRest() {
        for (int id : {5, 6, 7, 8}) {
            QQuickItem* e = row(id) ? ScreenKit::entranceOf(row(id)) : nullptr;
            if (e && e->property("progress").toDouble() < 1.0)
                return false;
        }
        return true;
    }

    ScreenKit kit{portalOptions()};
    OisInboxView* inbox = nullptr;
    QHash<int, QPointer<QQuickItem>> before;
};

TEST_F(InboxRows, SearchKeystrokesKeepTheMatchingRowsAndBringTheOthersBackWithoutAnEntrance) {
    QQuickItem* search = kit.findAnywhere(QStringLiteral("inboxSearch"));
    ASSERT_TRUE(kit.click(search));
    // "ö" is in every sender ("Dr. Öğr. Üyesi Ali"): nothing changes.
    kit.type(QString::fromUtf8("ö"));
    ASSERT_TRUE(kit.waitFor([&] { return inbox->query() == QString::fromUtf8("ö"); }));
    kit.settle(100);
    EXPECT_EQ(keptRows(), (QList<int>{5, 6, 7, 8}));
    EXPECT_TRUE(allAtRest());

    // "öd" keeps "Ödev teslimi" only, as the same item.
    kit.type(QStringLiteral("d"));
    ASSERT_TRUE(kit.waitFor([&] { return row(5) == nullptr; }));
    EXPECT_EQ(keptRows(), QList<int>{6});
    EXPECT_TRUE(allAtRest());

    // Cleared: the others come back at rest at once, their entrance was shown.
    kit.key(Qt::Key_Backspace);
    kit.key(Qt::Key_Backspace);
    ASSERT_TRUE(kit.waitFor([&] { return row(5) && row(7) && row(8); }));
    EXPECT_TRUE(allAtRest()) << "a row the search brings back does not enter again";
    EXPECT_EQ(keptRows(), QList<int>{6});
    EXPECT_EQ(search->property("text").toString(), QString());
}

TEST_F(InboxRows, AReadMarkAndARatingChangeTheirRowsInPlace) {
    QQuickItem* dot = test::ScreenKit::findIn(row(5), QStringLiteral("unreadDot"));
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->isVisible());

    // Open the unread message and come back: it reads as opened, and every
    // row is still the item it was.
    ASSERT_TRUE(kit.click(row(5)));
    ASSERT_TRUE(kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("oisMessageScreen")) != nullptr; }));
    QObject* nav = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator"));
    QMetaObject::invokeMethod(nav, "pop");
    ASSERT_TRUE(kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("oisMessageScreen")) == nullptr; }));
    ASSERT_TRUE(kit.waitFor([&] { return !dot->isVisible(); })) << "the row shows as read";
    EXPECT_EQ(keptRows(), (QList<int>{5, 6, 7, 8}));

    // A rating arrives for one message: its chip shows, nothing is rebuilt.
    OisController& ois = *kit.objects().ois;
    ois.setTriages(
        {{6, OisTriage{OisImportance::high, OisTag::homework, QString::fromUtf8("Teslim tarihi var")}}});
    ois.notify();
    kit.settle(100);
    EXPECT_EQ(keptRows(), (QList<int>{5, 6, 7, 8}));
    EXPECT_TRUE(allAtRest());
    ASSERT_TRUE(
        kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("inboxImportantChip"))->isVisible(); }));

    // The very-important filter keeps the rated row as it was.
    inbox->setOnlyImportant(true);
    ASSERT_TRUE(kit.waitFor([&] { return row(5) == nullptr; }));
    EXPECT_EQ(keptRows(), QList<int>{6});
}

} // namespace
} // namespace zv
