// "Burslar" through the real application root: the filters add and remove
// cards and leave the others as they are, and a card opened or closed by hand
// stays so when a filter hides it and brings it back.
#include "academics/ui/scholarships.h"
#include "shell/frame/qml_modules.h"
#include "support/screen/screen_kit.h"

#include <QPointer>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::ScreenKit;

// 29 October 2026 at noon: "vgm", "tev-sanat" and "tubitak-2209a" are open.
const QDateTime kNoon(QDate(2026, 10, 29), QTime(12, 0));

class ScholarshipCards : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(kit.loadApplication(), nullptr);
        // Araçlar, then the tile "Burslar".
        ASSERT_TRUE(kit.click(QStringLiteral("railEntry5")));
        ASSERT_TRUE(kit.waitFor([&] {
            QQuickItem* tile = kit.findAnywhere(QStringLiteral("tool1"));
            return tile && kit.onScreen(tile);
        }));
        kit.settle(700); // the tiles have entered
        ASSERT_TRUE(kit.click(QStringLiteral("tool1")));
        ASSERT_TRUE(kit.waitFor([&] {
            QQuickItem* page = kit.findAnywhere(QStringLiteral("scholarshipsScreen"));
            view = page ? page->property("view").value<ScholarshipsView*>() : nullptr;
            return view && card("vgm");
        }));
        view->setNow(kNoon);
        kit.settle(900); // the cards have entered
    }

    QQuickItem* card(const QString& id) { return kit.findAnywhere(QStringLiteral("scholarship_") + id); }
    bool open(const QString& id) { return card(id) && card(id)->property("expanded").toBool(); }
    bool toggle(const QString& id) {
        QQuickItem* head =
            card(id) ? ScreenKit::findIn(card(id), QStringLiteral("scholarshipToggle")) : nullptr;
        if (!head)
            return false;
        kit.reveal(head);
        return kit.click(head);
    }
    bool chip(const QString& name) {
        QQuickItem* item = kit.findAnywhere(name);
        if (!item)
            return false;
        kit.reveal(item);
        return kit.click(item);
    }
    // How far the card's entrance has come (1 at rest).
    double entrance(const QString& id) {
        QQuickItem* entrance = ScreenKit::entranceOf(card(id));
        return entrance ? entrance->property("progress").toDouble() : -1;
    }

    ScreenKit kit;
    ScholarshipsView* view = nullptr;
};

TEST_F(ScholarshipCards, FilterTogglesKeepOpenedAndClosedCards) {
    EXPECT_TRUE(open("vgm"));
    EXPECT_TRUE(open("tev-sanat"));
    EXPECT_FALSE(open("kyk")) << "a closed entry starts collapsed";

    ASSERT_TRUE(toggle("tev-sanat"));
    ASSERT_TRUE(toggle("kyk"));
    ASSERT_TRUE(kit.waitFor([&] { return !open("tev-sanat") && open("kyk"); }));
    const QPointer<QQuickItem> vgm = card("vgm");
    const QPointer<QQuickItem> tevSanat = card("tev-sanat");
    const QPointer<QQuickItem> kyk = card("kyk");

    // "Vakıf üniversitesine uygun" hides two other cards; these stay as they are.
    ASSERT_TRUE(chip(QStringLiteral("filterPrivate")));
    ASSERT_TRUE(kit.waitFor([&] { return card("tev") == nullptr; }));
    EXPECT_EQ(card("vgm"), vgm.data());
    EXPECT_EQ(card("tev-sanat"), tevSanat.data());
    EXPECT_EQ(card("kyk"), kyk.data());
    EXPECT_TRUE(open("vgm"));
    EXPECT_FALSE(open("tev-sanat"));
    EXPECT_TRUE(open("kyk"));

    // "Sadece başvurusu açık olanlar" hides the closed "kyk"; switched off
    // again it comes back opened, at rest at once.
    ASSERT_TRUE(chip(QStringLiteral("filterOpen")));
    ASSERT_TRUE(kit.waitFor([&] { return card("kyk") == nullptr; }));
    EXPECT_EQ(card("vgm"), vgm.data());
    EXPECT_FALSE(open("tev-sanat"));
    ASSERT_TRUE(chip(QStringLiteral("filterOpen")));
    ASSERT_TRUE(kit.waitFor([&] { return card("kyk") != nullptr; }));
    EXPECT_TRUE(open("kyk"));
    EXPECT_DOUBLE_EQ(entrance("kyk"), 1.0) << "a card that comes back does not enter again";
    EXPECT_EQ(card("tev-sanat"), tevSanat.data());
    EXPECT_FALSE(open("tev-sanat"));
}

} // namespace
} // namespace zv
