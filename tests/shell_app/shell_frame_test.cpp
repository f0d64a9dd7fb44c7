// The navigation shell in the real application: section switching with
// motion on, muting of what pages cover, the account button when signed out.
#include "support/screen/screen_kit.h"

#include "shell/frame/qml_modules.h"

#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <functional>

namespace zv {
namespace {

using test::ScreenKit;

class ShellFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(kit.loadApplication(), nullptr);
        shell = kit.findAnywhere(QStringLiteral("navShell"));
        ASSERT_NE(shell, nullptr);
        nav = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator"));
        ASSERT_NE(nav, nullptr);
    }

    // Items below `root` with the name that still hang in the tree.
    QList<QQuickItem*> live(QQuickItem* root, const QString& name) {
        QList<QQuickItem*> found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == name)
                found << item;
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(root);
        return found;
    }
    // The looping drivers of the backdrop and whether any of them runs.
    bool backdropRunning() {
        QQuickItem* backdrop = kit.findAnywhere(QStringLiteral("backdropLayers"));
        EXPECT_NE(backdrop, nullptr);
        bool any = false;
        for (QQuickItem* layer : backdrop->childItems())
            any = any || layer->property("running").toBool();
        return any;
    }
    void select(int section) { QMetaObject::invokeMethod(shell, "select", Q_ARG(QVariant, section)); }

    ScreenKit kit;
    QQuickItem* shell = nullptr;
    QObject* nav = nullptr;
};

TEST_F(ShellFrame, RapidSwitchingEndsOnTheLastSectionDrawnOnce) {
    kit.setMotion(true);
    // Each switch lands well inside the 320 ms entrance of the one before.
    for (int section : {1, 2, 3, 4, 5, 6, 2, 5}) {
        select(section);
        kit.settle(40);
    }
    EXPECT_TRUE(kit.waitFor([&] { return live(shell, QStringLiteral("leavingPage")).isEmpty(); }));
    const QList<QQuickItem*> pages = live(shell, QStringLiteral("sectionPage"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.first()->property("section").toInt(), 5);
    EXPECT_TRUE(kit.waitFor([&] { return pages.first()->opacity() == 1.0; }));

    // A switch while the old page is still entering: the old one leaves from
    // where its entrance had got to, never growing more opaque on the way out
    // (as it would if the entrance ran on to its end first). Read at every
    // frame of the leaving: a busy machine draws fewer frames, never wrong ones.
    select(0);
    QPointer<QQuickItem> entering;
    ASSERT_TRUE(kit.waitFor([&] {
        for (QQuickItem* page : live(shell, QStringLiteral("sectionPage")))
            if (page->property("section").toInt() == 0 && page->opacity() > 0)
                entering = page;
        return entering != nullptr;
    }));
    const double atSwitch = entering->opacity();
    QList<double> frames;
    const QMetaObject::Connection recorder =
        QObject::connect(&kit.window(), &QQuickWindow::afterAnimating, [&] {
            if (entering)
                frames << entering->opacity();
        });
    select(3);
    EXPECT_EQ(entering->objectName(), QStringLiteral("leavingPage"));
    EXPECT_TRUE(kit.waitFor([&] { return live(shell, QStringLiteral("leavingPage")).isEmpty(); }));
    QObject::disconnect(recorder);
    double before = atSwitch;
    for (const double opacity : std::as_const(frames)) {
        EXPECT_LE(opacity, before + 1e-9) << "at the switch " << atSwitch;
        before = opacity;
    }
}

TEST_F(ShellFrame, CoveredShellMutesItsBackdrop) {
    kit.setMotion(true);
    ASSERT_TRUE(kit.waitFor([&] { return backdropRunning(); }));

    ASSERT_TRUE(kit.push(QStringLiteral("Zelvora/Shell/PortalPlaceholderPage.qml")));
    ASSERT_TRUE(kit.waitFor([&] { return nav->property("depth").toInt() == 1; }));
    EXPECT_TRUE(shell->property("covered").toBool());
    EXPECT_FALSE(backdropRunning());
    QMetaObject::invokeMethod(nav, "pop");
    ASSERT_TRUE(kit.waitFor([&] { return nav->property("depth").toInt() == 0; }));
    EXPECT_TRUE(kit.waitFor([&] { return backdropRunning(); }));

    // The settings page of the narrow layout covers it too.
    kit.resize(QSize(600, 800));
    ASSERT_TRUE(kit.click(QStringLiteral("settingsButton")));
    EXPECT_TRUE(shell->property("settingsPageOpen").toBool());
    EXPECT_FALSE(backdropRunning());
    ASSERT_TRUE(kit.click(QStringLiteral("settingsBack")));
    EXPECT_TRUE(kit.waitFor([&] { return backdropRunning(); }));
}

TEST_F(ShellFrame, SignedOutAccountButtonAsksForTheSignInScreen) {
    auto pressAccount = [&](const char* name) {
        ASSERT_TRUE(kit.click(QString::fromLatin1(name)));
        kit.settle(100);
    };
    // Both account buttons push the sign-in screen over the shell.
    pressAccount("railAccount");
    ASSERT_TRUE(kit.waitFor([&] { return nav->property("depth").toInt() == 1; }));
    ASSERT_NE(kit.topPage(), nullptr);
    EXPECT_EQ(kit.topPage()->objectName(), QStringLiteral("signInScreen"));
    QMetaObject::invokeMethod(nav, "pop");
    ASSERT_TRUE(kit.waitFor([&] { return nav->property("depth").toInt() == 0; }));

    kit.resize(QSize(600, 800));
    pressAccount("barAccount");
    EXPECT_TRUE(kit.waitFor([&] { return nav->property("depth").toInt() == 1; }));
}

TEST_F(ShellFrame, NarrowTitleCrossFadesInOneGo) {
    kit.resize(QSize(600, 800));
    kit.setMotion(true);
    QQuickItem* a = kit.findAnywhere(QStringLiteral("topTitleA"));
    QQuickItem* b = kit.findAnywhere(QStringLiteral("topTitleB"));
    ASSERT_TRUE(a && b);
    // The one showing now is the old title.
    QQuickItem* old = a->opacity() > 0.5 ? a : b;
    QQuickItem* fresh = old == a ? b : a;
    EXPECT_EQ(old->property("text").toString(), QStringLiteral("Ana Sayfa"));
    // Every frame of the fade shows both titles at once, the old one going while the
    // new one comes (out and then in would show frames with neither). Read at each
    // frame, not at a fixed time: a busy machine draws fewer frames, never wrong ones.
    QList<QPair<double, double>> frames;
    const QMetaObject::Connection sampling =
        QObject::connect(&kit.window(), &QQuickWindow::afterAnimating, [&] {
            frames.append({old->opacity(), fresh->opacity()});
        });
    select(2);
    EXPECT_TRUE(kit.waitFor([&] { return old->opacity() == 0.0 && fresh->opacity() == 1.0; }));
    QObject::disconnect(sampling);
    EXPECT_EQ(fresh->property("text").toString(), QStringLiteral("Derslerim"));
    ASSERT_FALSE(frames.isEmpty());
    for (const auto& [going, coming] : std::as_const(frames))
        EXPECT_NEAR(going + coming, 1.0, 0.15) << going << " " << coming;
}

TEST_F(ShellFrame, ComponentStylesOfTheTheme) {
    QQuickItem* pill = kit.findAnywhere(QStringLiteral("railPill0"));
    ASSERT_NE(pill, nullptr);
    auto colour = [&](const char* role) {
        QQmlExpression expression(qmlContext(pill), pill,
                                  QStringLiteral("Style.colors.%1").arg(QLatin1String(role)));
        return expression.evaluate().value<QColor>();
    };
    ASSERT_TRUE(colour("primaryContainer").isValid());
    EXPECT_EQ(pill->property("color").value<QColor>(), colour("primaryContainer"));
    QQuickItem* label = kit.findAnywhere(QStringLiteral("railLabel0"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("font").value<QFont>().weight(), QFont::Bold);
    EXPECT_NE(kit.findAnywhere(QStringLiteral("railLabel1"))->property("font").value<QFont>().weight(),
              QFont::Bold);

    kit.resize(QSize(600, 800));
    QQuickItem* barPill = kit.findAnywhere(QStringLiteral("barPill0"));
    ASSERT_NE(barPill, nullptr);
    EXPECT_EQ(barPill->property("color").value<QColor>(), colour("primaryContainer"));
    QQuickItem* title = kit.findAnywhere(QStringLiteral("topTitleA"));
    EXPECT_EQ(title->property("font").value<QFont>().weight(), QFont::Bold);
}

// Pictures for a person to look at, each showing what it is named for.
TEST_F(ShellFrame, Pictures) {
    kit.pictures(QStringLiteral("shell-frame"), [&] {
        // A tooltip showing: the core chip's on the rail, the gear's on the top bar.
        const bool wide = shell->property("wide").toBool();
        QQuickItem* owner =
            kit.findAnywhere(wide ? QStringLiteral("coreChip") : QStringLiteral("settingsButton"));
        ASSERT_NE(owner, nullptr);
        ASSERT_TRUE(kit.onScreen(owner));
        kit.hover(owner);
        QObject* tip = owner->findChild<QObject*>(QStringLiteral("tip"));
        ASSERT_NE(tip, nullptr);
        ASSERT_TRUE(kit.waitFor([&] { return tip->property("opened").toBool(); }));
        const QString text = tip->property("text").toString();
        if (wide)
            EXPECT_TRUE(text.startsWith(QStringLiteral("Çekirdek "))) << text.toStdString();
        else
            EXPECT_EQ(text, QStringLiteral("Ayarlar"));
        EXPECT_TRUE(kit.onScreen(tip->property("contentItem").value<QQuickItem*>()));
    });
    // The collapsed rail, labels under the icons, on a section not home.
    kit.resize(QSize(900, 720));
    select(2);
    ASSERT_TRUE(kit.waitFor([&] { return shell->property("current").toInt() == 2; }));
    QQuickItem* rail = kit.findAnywhere(QStringLiteral("rail"));
    ASSERT_NE(rail, nullptr);
    EXPECT_TRUE(kit.onScreen(rail));
    EXPECT_FALSE(rail->property("extended").toBool());
    const auto box = [](QQuickItem* i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    int entries = 0;
    for (int i = 0; QQuickItem* pill = kit.findAnywhere(QStringLiteral("railPill") + QString::number(i));
         ++i) {
        ++entries;
        QQuickItem* label = kit.findAnywhere(QStringLiteral("railLabel") + QString::number(i));
        ASSERT_NE(label, nullptr) << i;
        EXPECT_TRUE(kit.onScreen(label)) << i;
        EXPECT_GE(box(label).top(), box(pill).bottom()) << "label " << i << " is not under its icon";
        EXPECT_NEAR(box(label).center().x(), box(pill).center().x(), 1.0) << i;
    }
    EXPECT_GT(entries, 0);
    // The section's page alone, its fade in over.
    ASSERT_TRUE(kit.waitFor([&] {
        const QList<QQuickItem*> pages = live(shell, QStringLiteral("sectionPage"));
        return pages.size() == 1 && pages.first()->opacity() == 1.0;
    }));
    EXPECT_EQ(live(shell, QStringLiteral("sectionPage")).first()->property("section").toInt(), 2);
    kit.picture(QStringLiteral("shell-frame-rail"));
}

} // namespace
} // namespace zv
