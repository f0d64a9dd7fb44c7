// The whole application root over the fake servers, as a user walks it.
#include "support/screen/screen_kit.h"

#include "account/session_controller.h"
#include "ai/study_store.h"
#include "shell/frame/qml_modules.h"

#include <QFileInfo>
#include <QJSValue>
#include <QQmlListReference>
#include <QQuickItem>
#include <QSet>

#include <functional>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::ScreenKit;

QQuickItem* entry(ScreenKit& kit, bool wide, int index) {
    return kit.findAnywhere((wide ? QStringLiteral("railEntry") : QStringLiteral("barEntry")) +
                            QString::number(index));
}

TEST(ApplicationWalk, EverySectionByItsNavigationEntryWideAndNarrow) {
    ScreenKit kit;
    QQuickItem* app = kit.loadApplication();
    ASSERT_NE(app, nullptr);
    QQuickItem* shell = kit.findAnywhere(QStringLiteral("navShell"));
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(shell->property("wide").toBool());
    for (int section = 0; section < 7; ++section) {
        ASSERT_TRUE(kit.click(entry(kit, true, section))) << section;
        EXPECT_TRUE(kit.waitFor([&] { return shell->property("current").toInt() == section; })) << section;
    }

    kit.resize(QSize(600, 800));
    ASSERT_FALSE(shell->property("wide").toBool());
    // Settings has no entry in the bar: home shows instead.
    EXPECT_EQ(shell->property("shown").toInt(), 0);
    for (int index = 0; index < 6; ++index) {
        ASSERT_TRUE(kit.click(entry(kit, false, index))) << index;
        EXPECT_TRUE(kit.waitFor([&] { return shell->property("shown").toInt() == index; })) << index;
    }
    ASSERT_TRUE(kit.click(QStringLiteral("settingsButton")));
    EXPECT_TRUE(shell->property("settingsPageOpen").toBool());
    ASSERT_TRUE(kit.click(QStringLiteral("settingsBack")));
    EXPECT_FALSE(shell->property("settingsPageOpen").toBool());
}

TEST(ApplicationWalk, SignedInUserSeesTheirNameAndPictures) {
    ScreenKit kit;
    kit.signIn(QStringLiteral("ali.veli"));
    ASSERT_NE(kit.loadApplication(), nullptr);
    QQuickItem* label = kit.findAnywhere(QStringLiteral("accountLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Ali Veli"));

    kit.pictures(QStringLiteral("app-signed-in"));
    for (const char* name : {"app-signed-in-1280x720-indigo.png", "app-signed-in-600x800-indigo_dark.png"})
        EXPECT_TRUE(QFileInfo::exists(ScreenKit::picturesDir() + QLatin1Char('/') + QLatin1String(name)))
            << name;
}

// Every item of that name at or below root that a person sees.
QList<QQuickItem*> shownNamed(ScreenKit& kit, QQuickItem* root, const QString& name) {
    QList<QQuickItem*> out;
    if (root == nullptr)
        return out;
    for (QQuickItem* item : root->findChildren<QQuickItem*>(name))
        if (kit.onScreen(item))
            out.append(item);
    return out;
}

// The settings section's account area and privacy section show in the
// application itself, and a signed-in user can sign out from there.
TEST(ApplicationWalk, SettingsShowsTheAccountAreaAndThePrivacySection) {
    ScreenKit kit;
    kit.signIn(QStringLiteral("ali.veli"));
    ASSERT_NE(kit.loadApplication(), nullptr);
    ASSERT_TRUE(kit.click(entry(kit, true, 6)));
    QQuickItem* card = nullptr;
    ASSERT_TRUE(kit.waitFor([&] {
        card = kit.findAnywhere(QStringLiteral("accountCard"));
        return kit.onScreen(card);
    }));
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("accountName"))->property("text").toString(),
              QStringLiteral("Ali Veli"));
    QQuickItem* privacy = kit.findAnywhere(QStringLiteral("privacySection"));
    ASSERT_NE(privacy, nullptr);
    kit.reveal(privacy);
    EXPECT_TRUE(kit.waitFor([&] { return kit.onScreen(privacy); }));
    EXPECT_TRUE(kit.onScreen(kit.findAnywhere(QStringLiteral("aiConsentRow"))));

    QQuickItem* signOut = kit.findAnywhere(QStringLiteral("signOutButton"));
    kit.reveal(signOut);
    ASSERT_TRUE(kit.click(signOut));
    EXPECT_TRUE(kit.waitFor([&] { return kit.onScreen(kit.findAnywhere(QStringLiteral("signedOutCard"))); }));
    EXPECT_FALSE(kit.objects().session->isSignedIn());
}

// The type's name without the suffix of a QML-made type.
QString typeName(const QObject* object) {
    return QString::fromLatin1(object->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
}

// The animations below the window, each with the names of the items it sits
// in: items and the objects they own (behaviours, transitions).
QList<std::pair<QString, QObject*>> animationsIn(ScreenKit& kit) {
    QList<std::pair<QString, QObject*>> out;
    QSet<QObject*> seen;
    std::function<void(QObject*, const QString&)> visit = [&](QObject* object, const QString& path) {
        if (object == nullptr || seen.contains(object))
            return;
        seen.insert(object);
        const QString here = path + QLatin1Char('/') +
                             (object->objectName().isEmpty() ? typeName(object) : object->objectName());
        if (object->inherits("QQuickAbstractAnimation") && object->property("duration").isValid())
            out << std::pair{here, object};
        if (auto* item = qobject_cast<QQuickItem*>(object))
            for (QQuickItem* child : item->childItems())
                visit(child, here);
        for (QObject* child : object->children())
            visit(child, here);
        // Behaviours, groups and transitions do not always own their
        // animations. A behaviour makes its animation when it first acts.
        if (object->inherits("QQuickBehavior"))
            visit(object->property("animation").value<QObject*>(), here);
        if (object->metaObject()->indexOfProperty("animations") >= 0) {
            const QQmlListReference list(object, "animations");
            for (qsizetype i = 0; i < list.count(); ++i)
                visit(list.at(i), here);
        }
    };
    visit(kit.window().contentItem(), QString());
    return out;
}

// Turning motion off (here the desktop's reduced-motion setting) reaches the
// animations of screens made while it was on, and turning it on again too:
// the navigation rail's, the cards', the sign-in title's and its fields'.
TEST(ApplicationWalk, MotionTurnedOffReachesAnimationsAlreadyMade) {
    ScreenKit kit;
    kit.setMotion(true);
    ASSERT_NE(kit.loadApplication(), nullptr);
    for (const int section : {5, 6}) {
        ASSERT_TRUE(kit.click(entry(kit, true, section)));
        kit.settle(900);
    }
    ASSERT_TRUE(kit.click(QStringLiteral("railAccount")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }));
    kit.settle(900);
    // The title's and the field label's behaviours act once.
    ASSERT_TRUE(kit.click(QStringLiteral("modeSegment1")));
    ASSERT_TRUE(kit.click(QStringLiteral("modeSegment0")));
    ASSERT_TRUE(kit.click(QStringLiteral("usernameFieldInput")));
    kit.type(QStringLiteral("ali"));
    kit.settle(600);

    const QList<std::pair<QString, QObject*>> animations = animationsIn(kit);
    const auto durations = [&] {
        QList<int> out;
        for (const auto& [path, animation] : animations)
            out << animation->property("duration").toInt();
        return out;
    };
    const QList<int> moving = durations();
    kit.appearance().setReducedMotion(true);
    kit.settle();
    const QList<int> still = durations();
    for (const QString& owner : {QStringLiteral("/railPill"), QStringLiteral("/cardSurface/"),
                                 QStringLiteral("/signInTitle/"), QStringLiteral("/usernameField/")}) {
        int checked = 0;
        for (int i = 0; i < animations.size(); ++i) {
            if (!animations[i].first.contains(owner))
                continue;
            ++checked;
            EXPECT_GT(moving[i], 0) << animations[i].first.toStdString();
            EXPECT_EQ(still[i], 0) << animations[i].first.toStdString() << " kept " << moving[i] << " ms";
        }
        EXPECT_GT(checked, 0) << "no animation in " << owner.toStdString();
    }
    kit.appearance().setReducedMotion(false);
    kit.settle();
    EXPECT_EQ(durations(), moving);
}

// Today's study card shows on the home page of the application when a task is planned for today.
TEST(ApplicationWalk, HomeShowsTodaysStudyCard) {
    ScreenKit kit;
    kit.signIn();
    StudyStore& study = *kit.objects().studyStore;
    study.addExamItem(QStringLiteral("MAT101"), QStringLiteral("Matematik"), QDate::currentDate().addDays(3));
    study.makeSimplePlan(study.exams(), QDateTime::currentDateTime(), {});
    ASSERT_TRUE(study.plan().has_value());
    ASSERT_NE(kit.loadApplication(), nullptr);
    QQuickItem* card = nullptr;
    ASSERT_TRUE(kit.waitFor([&] {
        card = kit.findAnywhere(QStringLiteral("todayStudyCard"));
        return kit.onScreen(card);
    }));
    EXPECT_GT(card->height(), 0);
}

// The mock-exam tile opens the PDF analysis page, titled as such, with its
// result view set to open on the questions; the PDF tile opens it on the summaries.
TEST(ApplicationWalk, MockExamTileOpensTheAnalysisOnTheQuestions) {
    ScreenKit kit;
    ASSERT_NE(kit.loadApplication(), nullptr);
    ASSERT_TRUE(kit.click(entry(kit, true, 5)));
    kit.settle(800);
    for (const auto& [tile, questions] : {std::pair{"tool5", false}, std::pair{"tool6", true}}) {
        ASSERT_TRUE(kit.click(QString::fromLatin1(tile))) << tile;
        ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; })) << tile;
        QQuickItem* page = kit.topPage();
        EXPECT_EQ(page->objectName(), QStringLiteral("pdfAnalysisScreen")) << tile;
        EXPECT_EQ(page->property("openOnQuestions").toBool(), questions) << tile;
        QObject* model = page->property("analysis").value<QObject*>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->property("openOnQuestions").toBool(), questions) << tile;
        EXPECT_TRUE(page->property("filePicker").value<QJSValue>().isCallable()) << tile;
        QMetaObject::invokeMethod(kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator")),
                                  "pop");
        ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() == nullptr; })) << tile;
    }
}

// The portal inbox from the tools hub has one bar with one way back.
TEST(ApplicationWalk, PortalInboxFromTheToolsHubHasOneBar) {
    ScreenKit kit;
    kit.signIn(QStringLiteral("yonetici"), {{QStringLiteral("is_admin"), true}});
    ASSERT_NE(kit.loadApplication(), nullptr);
    ASSERT_TRUE(kit.click(entry(kit, true, 5)));
    kit.settle(800);
    ASSERT_TRUE(kit.click(QStringLiteral("tool4")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }));
    QQuickItem* page = kit.topPage();
    EXPECT_EQ(page->objectName(), QStringLiteral("oisInboxScreen"));
    kit.settle(500);
    EXPECT_EQ(shownNamed(kit, page, QStringLiteral("pageBack")).size(), 1);
    ASSERT_TRUE(kit.click(shownNamed(kit, page, QStringLiteral("pageBack")).value(0)));
    EXPECT_TRUE(kit.waitFor([&] { return kit.topPage() == nullptr; }));
}

// Signed out with the portal hidden, the schedule section shows its placeholder.
TEST(ApplicationWalk, PortalSectionsShowTheirPlaceholderWhileHidden) {
    ScreenKit kit;
    kit.setMotion(false);
    ASSERT_NE(kit.loadApplication(), nullptr);
    for (int section : {1, 3}) {
        ASSERT_TRUE(kit.click(entry(kit, true, section)));
        QQuickItem* placeholder = nullptr;
        ASSERT_TRUE(kit.waitFor([&] {
            placeholder = kit.findAnywhere(QStringLiteral("placeholder") + QString::number(section));
            return kit.onScreen(placeholder);
        })) << section;
        EXPECT_TRUE(kit.onScreen(kit.findIn(placeholder, QStringLiteral("placeholderChip")))) << section;
        EXPECT_TRUE(kit.onScreen(kit.findIn(placeholder, QStringLiteral("placeholderText")))) << section;
    }
    kit.pictures(QStringLiteral("portal-placeholder"));
}

} // namespace
} // namespace zv

namespace zv {
namespace {

TEST(ApplicationWalk, PagesPushedThroughTheNavigatorCoverTheShellUntilPopped) {
    test::ScreenKit kit;
    ASSERT_NE(kit.loadApplication(), nullptr);
    QQuickItem* stack = kit.findAnywhere(QStringLiteral("pageStack"));
    ASSERT_NE(stack, nullptr);
    EXPECT_FALSE(stack->isVisible());
    QObject* nav = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator"));
    ASSERT_NE(nav, nullptr);
    const QVariantMap properties{{QStringLiteral("title"), QStringLiteral("Sayfa")}};
    ASSERT_TRUE(kit.push(QStringLiteral("Zelvora/Shell/PortalPlaceholderPage.qml"), properties));
    EXPECT_TRUE(kit.waitFor([&] { return stack->isVisible() && nav->property("depth").toInt() == 1; }));
    QMetaObject::invokeMethod(nav, "pop");
    EXPECT_TRUE(kit.waitFor([&] { return !stack->isVisible() && nav->property("depth").toInt() == 0; }));
}

} // namespace
} // namespace zv
