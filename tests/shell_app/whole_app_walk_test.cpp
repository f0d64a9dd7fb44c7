// The whole application as a person walks it: the real root over the real
// start-up objects, the loopback fake backend (and the fake portal), reached
// only through what a person clicks. For every screen: its own key element
// is on screen, the way back returns where it came from, and its pictures
// (both sizes, both palettes) are taken inside the application's theme.
#include "support/backend/chat_server.h"
#include "support/portal/fake_portal.h"
#include "support/run_task.h"
#include "support/screen/captcha_picture.h"
#include "support/screen/screen_kit.h"

#include "../admin_screens/admin_fake.h"
#include "../platform_pdf/make_pdf.h"
#include "academics/course_store.h"
#include "account/session_controller.h"
#include "ai/study_store.h"
#include "core/settings/settings_controller.h"
#include "core/ui/snack_bar.h"
#include "core/update/update_controller.h"
#include "messaging/messaging_controller.h"
#include "platform/backend/backend_client.h"
#include "portal/ois_controller.h"
#include "portal/ui/ois_connect.h"
#include "shell/frame/qml_modules.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::captchaPng;
using test::FakeReply;
using test::RecordedRequest;
using test::ScreenKit;

constexpr int kHome = 0, kSchedule = 1, kCourses = 2, kExams = 3, kMessages = 4, kTools = 5, kSettings = 6;

// Every item of that name at or below root (Repeater rows and popups are
// only in the item tree).
QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> out;
    if (root == nullptr)
        return out;
    if (root->objectName() == name)
        out << root;
    for (QQuickItem* child : root->childItems())
        out << itemsNamed(child, name);
    return out;
}

// The name of the first visible item below root whose name starts with prefix.
QString nameStartingWith(QQuickItem* root, const QString& prefix) {
    if (root == nullptr)
        return {};
    if (root->objectName().startsWith(prefix) && root->isVisible())
        return root->objectName();
    for (QQuickItem* child : root->childItems()) {
        const QString found = nameStartingWith(child, prefix);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// One person's walk through the application of a kit.
class Walk {
public:
    explicit Walk(ScreenKit& kit) : kit(kit) {}

    ScreenKit& kit;
    QQuickItem* shell = nullptr;

    void start() {
        ASSERT_NE(kit.loadApplication(), nullptr);
        shell = kit.findAnywhere(QStringLiteral("navShell"));
        ASSERT_NE(shell, nullptr);
    }
    bool wide() const { return shell->property("wide").toBool(); }
    int depth() { return navigator()->property("depth").toInt(); }
    QObject* navigator() { return kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator")); }

    // The first item of that name that a person sees, below root (the window by default).
    QQuickItem* shown(const QString& name, QQuickItem* root = nullptr) {
        for (QQuickItem* item : itemsNamed(root ? root : kit.window().contentItem(), name))
            if (kit.onScreen(item))
                return item;
        return nullptr;
    }
    // Waits until an item of that name is on screen (scrolled into view when
    // it lies below the fold).
    QQuickItem* waitShown(const QString& name, QQuickItem* root = nullptr,
                          int ms = int(test::kWaitLimit.count())) {
        QQuickItem* found = nullptr;
        kit.waitFor(
            [&] {
                found = shown(name, root);
                if (found)
                    return true;
                // Present but scrolled away: bring it into the view.
                for (QQuickItem* item : itemsNamed(root ? root : kit.window().contentItem(), name)) {
                    if (item->isVisible() && item->width() > 0 && item->height() > 0) {
                        kit.reveal(item);
                        if (kit.onScreen(item)) {
                            found = item;
                            return true;
                        }
                    }
                }
                return false;
            },
            ms);
        return found;
    }
    // Clicks the item of that name that a person sees (scrolled into view).
    bool press(const QString& name, QQuickItem* root = nullptr) {
        QQuickItem* item = waitShown(name, root);
        EXPECT_NE(item, nullptr) << "nothing named " << name.toStdString() << " on screen";
        if (item == nullptr)
            return false;
        kit.settle(30);
        return kit.click(item);
    }

    // The section through its navigation entry (rail wide, bar narrow).
    void section(int index) {
        const QString entry =
            (wide() ? QStringLiteral("railEntry") : QStringLiteral("barEntry")) + QString::number(index);
        ASSERT_TRUE(press(entry)) << entry.toStdString();
        ASSERT_TRUE(kit.waitFor([&] { return shell->property("shown").toInt() == index; })) << index;
        kit.settle(100);
    }
    // The body of the section shown now.
    QQuickItem* sectionPage() {
        for (QQuickItem* page : itemsNamed(shell, QStringLiteral("sectionPage")))
            if (page->isVisible())
                return page;
        return nullptr;
    }

    // Clicks `target` and waits for a page named `page` on top of the stack
    // whose `key` element is on screen.
    QQuickItem* openPage(const QString& target, const QString& page, const QString& key = {},
                         int line = __builtin_LINE()) {
        SCOPED_TRACE(testing::Message() << "openPage() at line " << line);
        const int before = depth();
        if (!press(target))
            return nullptr;
        return awaitPage(before, page, key);
    }
    QQuickItem* awaitPage(int before, const QString& page, const QString& key = {}) {
        const bool pushed = kit.waitFor([&] {
            return depth() == before + 1 && kit.topPage() && kit.topPage()->objectName() == page &&
                   kit.onScreen(kit.topPage());
        });
        EXPECT_TRUE(pushed) << "the page " << page.toStdString() << " did not open over depth " << before
                            << (kit.topPage() ? " (top: " + kit.topPage()->objectName().toStdString() + ")"
                                              : std::string())
                            << ", depth " << depth();
        if (!pushed)
            return nullptr;
        // The page's push transition ends.
        kit.waitFor([&] { return !stackBusy(); });
        if (!key.isEmpty())
            EXPECT_NE(waitShown(key, kit.topPage()), nullptr)
                << key.toStdString() << " is not on screen in " << page.toStdString();
        return kit.topPage();
    }
    bool stackBusy() {
        QQuickItem* stack = kit.findAnywhere(QStringLiteral("pageStack"));
        return stack && stack->property("busy").toBool();
    }
    // The page's own back button (the only one a person sees on it).
    void back(int line = __builtin_LINE()) {
        SCOPED_TRACE(testing::Message() << "back() at line " << line);
        QQuickItem* page = kit.topPage();
        ASSERT_NE(page, nullptr);
        const QString name = page->objectName();
        const int before = depth();
        QList<QQuickItem*> buttons;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (item->objectName().endsWith(QLatin1String("Back")) && kit.onScreen(item))
                buttons << item;
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(page);
        ASSERT_EQ(buttons.size(), 1) << "back buttons on " << name.toStdString();
        ASSERT_TRUE(kit.click(buttons.first()));
        ASSERT_TRUE(kit.waitFor([&] { return depth() == before - 1 && !stackBusy(); }))
            << "back did not leave " << name.toStdString();
        kit.settle(50);
    }

    // No popup (dialog, menu) is open or still leaving: its modal dimmer
    // would take the next click.
    bool popupsClosed() {
        for (QQuickItem* child : kit.window().contentItem()->childItems()) {
            if (QByteArray(child->metaObject()->className()) != "QQuickOverlay")
                continue;
            for (QQuickItem* popup : child->childItems())
                if (popup->isVisible())
                    return false;
        }
        return true;
    }
    // No popup in its enter or exit transition: each shown one is open.
    bool popupsSettled() {
        for (QObject* object : kit.window().findChildren<QObject*>())
            if (object->inherits("QQuickPopup") && object->property("visible").toBool() &&
                !object->property("opened").toBool())
                return false;
        return true;
    }
    // Until a popup's item of that name has left the screen (its exit
    // transition takes the clicks meanwhile).
    void awaitGone(const QString& name, int line = __builtin_LINE()) {
        EXPECT_TRUE(kit.waitFor([&] {
            for (QQuickItem* item : itemsNamed(kit.window().contentItem(), name))
                if (item->isVisible())
                    return false;
            return true;
        })) << name.toStdString()
            << " stays, line " << line;
    }
    void awaitPopupsClosed(int line = __builtin_LINE()) {
        EXPECT_TRUE(kit.waitFor([&] { return popupsClosed(); })) << "a popup stays open, line " << line;
    }

    // Clicks the visible item showing that text (a list entry of a popup, a
    // button without a name).
    bool pressText(const QString& text, QQuickItem* root = nullptr) {
        // A popup still moving in (or out) would move the entry from under the click.
        EXPECT_TRUE(kit.waitFor([&] { return popupsSettled(); })) << "a popup keeps moving";
        QQuickItem* found = textShown(text, root);
        EXPECT_NE(found, nullptr) << "no " << text.toStdString() << " on screen";
        return found && kit.click(found);
    }
    // The visible item showing that text, waited for.
    QQuickItem* textShown(const QString& text, QQuickItem* root = nullptr) {
        QQuickItem* found = nullptr;
        std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
            if (found == nullptr && item->property("text").toString() == text && kit.onScreen(item))
                found = item;
            for (QQuickItem* child : item->childItems())
                look(child);
        };
        kit.waitFor([&] {
            look(root ? root : kit.window().contentItem());
            return found != nullptr;
        });
        return found;
    }
    // Types into the field of that name a person sees.
    void fill(const QString& name, const QString& text, QQuickItem* root = nullptr) {
        QQuickItem* field = waitShown(name, root);
        ASSERT_NE(field, nullptr) << name.toStdString();
        ASSERT_TRUE(kit.click(field));
        kit.type(text);
    }

    // Whether the named control takes the palette's accent rather than the
    // stock one (a popup outside the themed root has to set it itself).
    bool themedAccent(const QString& name) {
        QQuickItem* item = waitShown(name);
        if (item == nullptr)
            return false;
        const auto eval = [&](const char* expression) {
            QQmlExpression e(qmlContext(item), item, QString::fromLatin1(expression));
            return e.evaluate().value<QColor>();
        };
        return eval("Material.accent") == eval("Style.colors.primary");
    }

    // Whether the outlined field of that name shows its label floated on
    // its top edge (as it does once it holds text).
    bool labelFloats(const QString& name) {
        QQuickItem* field = waitShown(name);
        if (field == nullptr)
            return false;
        QQuickItem* label = ScreenKit::findIn(field, QStringLiteral("fieldLabel"));
        return label && kit.onScreen(label) && label->y() < 0 &&
               !label->property("text").toString().isEmpty();
    }

    QString snack() {
        SnackBar* bar = SnackBar::of(&kit.engine());
        return bar && bar->shown() ? bar->text() : QString();
    }

    // The settings as a person sees them at each size: the section on a wide
    // window, the page behind the top bar's gear on a narrow one. `scrolledTo`
    // names the element brought into view.
    void settingsPictures(const QString& screen, const QString& scrolledTo = {}) {
        pictures(screen, [&] {
            showSettings();
            if (!scrolledTo.isEmpty()) {
                // Brought near the top of the view, so the picture shows it.
                QQuickItem* target = waitShown(scrolledTo, settingsPage());
                ASSERT_NE(target, nullptr) << scrolledTo.toStdString();
                kit.reveal(target);
                const double y = target->mapToScene(QPointF(0, 0)).y();
                EXPECT_TRUE(kit.onScreen(target) && y < kit.window().height() / 2.0)
                    << scrolledTo.toStdString() << " at " << y;
            }
        });
        if (shell->property("settingsPageOpen").toBool())
            press(QStringLiteral("settingsBack"));
        kit.waitFor([&] { return settingsPage() != nullptr; });
    }
    // The settings at this size: the section when wide, the gear's page when narrow.
    void showSettings() {
        const bool open = shell->property("settingsPageOpen").toBool();
        if (!wide() && !open)
            press(QStringLiteral("settingsButton"));
        if (wide() && open)
            press(QStringLiteral("settingsBack"));
        if (wide() && shell->property("shown").toInt() != kSettings)
            section(kSettings);
        kit.waitFor([&] { return settingsPage() != nullptr; });
        // No tooltip of the button just pressed.
        QTest::mouseMove(&kit.window(), QPoint(-1, -1));
        kit.waitFor([&] { return shown(QStringLiteral("tip")) == nullptr; });
    }
    // A dialog of the settings goes with the page that opened it: at each
    // size it is opened on the settings shown there and closed again.
    void settingsDialogPictures(const QString& screen, const std::function<void()>& open,
                                const std::function<void()>& close) {
        QTest::mouseMove(&kit.window(), QPoint(-1, -1));
        setMotionForPictures(true);
        for (const QSize size : {QSize(1280, 720), QSize(600, 800)}) {
            kit.resize(size);
            showSettings();
            open();
            expectReadable(screen + QStringLiteral(" at ") + QString::number(size.width()));
            for (const QString& theme : {ScreenKit::lightTheme, ScreenKit::darkTheme}) {
                kit.setTheme(theme);
                kit.picture(QStringLiteral("walk-") + screen);
            }
            kit.setTheme(ScreenKit::lightTheme);
            close();
            awaitPopupsClosed();
        }
        kit.resize(QSize(1280, 720));
        showSettings();
        setMotionForPictures(false);
    }
    void setMotionForPictures(bool off) {
        if (off) {
            m_motion = kit.objects().settings->animations();
            kit.setMotion(false);
        } else {
            kit.setMotion(m_motion);
        }
    }
    bool m_motion = false;

    // The settings page on screen (the section or the narrow window's page).
    QQuickItem* settingsPage() {
        for (QQuickItem* item : itemsNamed(kit.window().contentItem(), QStringLiteral("settingsPage")))
            if (kit.onScreen(item) && item->metaObject()->className() != QByteArray("QQuickRectangle"))
                return item;
        return nullptr;
    }

    // The two pictures (light and dark) of what the window shows at one size.
    void picturesAt(const QString& screen, QSize size) {
        QTest::mouseMove(&kit.window(), QPoint(-1, -1));
        kit.resize(size);
        expectReadable(screen);
        for (const QString& theme : {ScreenKit::lightTheme, ScreenKit::darkTheme}) {
            kit.setTheme(theme);
            kit.picture(QStringLiteral("walk-") + screen);
        }
        kit.setTheme(ScreenKit::lightTheme);
    }

    // What a screen reader gets of the window now: every control named, every
    // field labelled, the words a person sees in the tree.
    void expectReadable(const QString& screen) {
        kit.expectAccessible(screen);
        kit.expectReadable(screen);
    }

    // The four pictures of what the window shows now.
    void pictures(const QString& screen, const std::function<void()>& prepare = {}) {
        // The pointer leaves the window: no hover mark or tooltip of the last click.
        QTest::mouseMove(&kit.window(), QPoint(-1, -1));
        kit.settle(150);
        expectReadable(screen);
        kit.pictures(QStringLiteral("walk-") + screen, prepare);
        kit.resize(QSize(1280, 720));
        kit.setTheme(ScreenKit::lightTheme);
    }
};

// Signed out: every section by its entry, wide and narrow, with the narrow top
// bar's settings and account buttons.
TEST(WholeAppWalk, SignedOutSectionsWideAndNarrow) {
    ScreenKit kit;
    Walk walk(kit);
    walk.start();
    ASSERT_TRUE(walk.wide());
    struct Expect {
        int section;
        const char* key;
    };
    const Expect keys[] = {{kHome, "greetingCard"},        {kSchedule, "placeholder1"},
                           {kCourses, "coursesSignedOut"}, {kExams, "placeholder3"},
                           {kMessages, "signedOutPanel"},  {kTools, "toolTiles"},
                           {kSettings, "signedOutCard"}};
    for (const Expect& e : keys) {
        walk.section(e.section);
        EXPECT_NE(walk.waitShown(QString::fromLatin1(e.key), walk.sectionPage()), nullptr) << e.key;
    }

    kit.resize(QSize(600, 800));
    ASSERT_FALSE(walk.wide());
    // Settings has no entry in the bar: home shows in its place.
    EXPECT_EQ(walk.shell->property("shown").toInt(), kHome);
    for (const Expect& e : keys) {
        if (e.section == kSettings)
            continue;
        walk.section(e.section);
        EXPECT_NE(walk.waitShown(QString::fromLatin1(e.key), walk.sectionPage()), nullptr) << e.key;
    }
    // The top bar's gear opens the settings page; its back returns to the section.
    ASSERT_TRUE(walk.press(QStringLiteral("settingsButton")));
    QQuickItem* settings = walk.waitShown(QStringLiteral("settingsPage"));
    ASSERT_NE(settings, nullptr);
    EXPECT_NE(walk.waitShown(QStringLiteral("signedOutCard"), settings), nullptr);
    ASSERT_TRUE(walk.press(QStringLiteral("settingsBack")));
    EXPECT_TRUE(kit.waitFor([&] { return !walk.shell->property("settingsPageOpen").toBool(); }));
    EXPECT_EQ(walk.shell->property("shown").toInt(), kTools);
    // The top bar's account button, signed out, opens the sign-in screen.
    ASSERT_NE(walk.openPage(QStringLiteral("barAccount"), QStringLiteral("signInScreen"),
                            QStringLiteral("signInSubmit")),
              nullptr);
    walk.back();
    EXPECT_EQ(walk.shell->property("shown").toInt(), kTools);
    // And the rail's account button on a wide window.
    kit.resize(QSize(1280, 720));
    ASSERT_NE(walk.openPage(QStringLiteral("railAccount"), QStringLiteral("signInScreen"),
                            QStringLiteral("signInSubmit")),
              nullptr);
    walk.back();
}

// Signed out: the home cards lead to their sections and pages, the prompt
// card to the sign-in screen.
TEST(WholeAppWalk, SignedOutHomeCardsAndTheirTargets) {
    ScreenKit kit;
    kit.setMotion(false);
    Walk walk(kit);
    walk.start();
    ASSERT_NE(walk.waitShown(QStringLiteral("summaryCard3")), nullptr);
    walk.pictures(QStringLiteral("home-signed-out"));

    struct Card {
        const char* card;
        int section;
        const char* key;
    };
    for (const Card c :
         {Card{"summaryCard0", kSchedule, "placeholderChip"}, Card{"summaryCard1", kExams, "placeholderChip"},
          Card{"summaryCard3", kMessages, "signedOutPanel"}}) {
        walk.section(kHome);
        ASSERT_TRUE(walk.press(QString::fromLatin1(c.card))) << c.card;
        EXPECT_TRUE(kit.waitFor([&] { return walk.shell->property("shown").toInt() == c.section; }))
            << c.card;
        EXPECT_NE(walk.waitShown(QString::fromLatin1(c.key), walk.sectionPage()), nullptr) << c.card;
    }
    walk.section(kSchedule);
    walk.pictures(QStringLiteral("schedule-placeholder"));
    walk.section(kExams);
    walk.pictures(QStringLiteral("exams-placeholder"));
    walk.section(kMessages);
    walk.pictures(QStringLiteral("messages-signed-out"));
    walk.section(kCourses);
    EXPECT_NE(walk.waitShown(QStringLiteral("coursesSignIn")), nullptr);
    walk.pictures(QStringLiteral("courses-signed-out"));

    // The GPA card pushes the calculator; back returns home.
    walk.section(kHome);
    ASSERT_NE(walk.openPage(QStringLiteral("summaryCard2"), QStringLiteral("gpaScreen"),
                            QStringLiteral("gpaFirstTerm")),
              nullptr);
    walk.back();
    EXPECT_EQ(walk.shell->property("shown").toInt(), kHome);
    ASSERT_NE(walk.openPage(QStringLiteral("signInPrompt"), QStringLiteral("signInScreen"),
                            QStringLiteral("signInSubmit")),
              nullptr);
    walk.back();
    EXPECT_NE(walk.waitShown(QStringLiteral("greetingCard")), nullptr);
}

// Signed out: every tools tile; the two portal tools only say they are coming.
TEST(WholeAppWalk, SignedOutToolsTiles) {
    ScreenKit kit;
    kit.setMotion(false);
    Walk walk(kit);
    walk.start();
    walk.section(kTools);
    ASSERT_NE(walk.waitShown(QStringLiteral("tool7")), nullptr);
    walk.pictures(QStringLiteral("tools"));

    struct Tile {
        const char* tile;
        const char* page;
        const char* key;
        const char* picture;
    };
    const Tile tiles[] = {
        {"tool0", "gpaScreen", "gpaFirstTerm", "gpa-empty"},
        {"tool1", "scholarshipsScreen", "scholarshipBanner", "scholarships"},
        {"tool2", "studyPlannerScreen", "plannerAddExam", "study-planner-signed-out"},
        {"tool5", "pdfAnalysisScreen", "aiSignIn", "pdf-analysis-signed-out"},
        {"tool6", "pdfAnalysisScreen", "aiSignIn", "mock-exam-signed-out"},
        {"tool7", "aiChatScreen", "aiSignIn", "ai-chat-signed-out"},
    };
    for (const Tile& t : tiles) {
        SCOPED_TRACE(t.tile);
        QQuickItem* page = walk.openPage(QString::fromLatin1(t.tile), QString::fromLatin1(t.page),
                                         QString::fromLatin1(t.key));
        ASSERT_NE(page, nullptr);
        walk.pictures(QString::fromLatin1(t.picture));
        if (QString::fromLatin1(t.key) == QStringLiteral("aiSignIn")) {
            // The AI pages ask for an account: the sign-in screen over them, and back.
            ASSERT_NE(walk.openPage(QStringLiteral("aiSignIn"), QStringLiteral("signInScreen"),
                                    QStringLiteral("signInSubmit")),
                      nullptr);
            walk.back();
            EXPECT_EQ(kit.topPage(), page);
        }
        walk.back();
        EXPECT_EQ(walk.depth(), 0);
        EXPECT_NE(walk.waitShown(QStringLiteral("toolTiles")), nullptr);
    }
    // The mock-exam tile opens the analysis page titled as such, set to open on the questions.
    ASSERT_NE(walk.openPage(QStringLiteral("tool6"), QStringLiteral("pdfAnalysisScreen")), nullptr);
    EXPECT_TRUE(kit.topPage()->property("openOnQuestions").toBool());
    QQuickItem* title = walk.shown(QStringLiteral("pageTitle"), kit.topPage());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("PDF analizi"));
    walk.back();

    // Portal tools while portal features are hidden: a snack bar, no page.
    for (const auto& [tile, text] : {std::pair{"tool3", "Akademik takvim yakında geliyor."},
                                     std::pair{"tool4", "OİS mesajları yakında geliyor."}}) {
        ASSERT_TRUE(walk.press(QString::fromLatin1(tile)));
        EXPECT_TRUE(kit.waitFor([&] { return walk.snack() == QString::fromUtf8(text); })) << tile;
        EXPECT_EQ(walk.depth(), 0) << tile;
        EXPECT_TRUE(kit.waitFor([&] { return kit.onScreen(walk.shown(QStringLiteral("snackBar"))); }))
            << tile;
    }
    // On a narrow window the snack bar stands above the bottom bar, which stays usable.
    kit.resize(QSize(600, 800));
    ASSERT_TRUE(walk.press(QStringLiteral("tool4")));
    QQuickItem* snackBar = nullptr;
    ASSERT_TRUE(kit.waitFor([&] { return kit.onScreen(snackBar = walk.shown(QStringLiteral("snackBar"))); }));
    QQuickItem* bar = walk.shown(QStringLiteral("bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_LE(snackBar->mapRectToScene(QRectF(0, 0, snackBar->width(), snackBar->height())).bottom(),
              bar->mapToScene(QPointF(0, 0)).y() + 0.5);
    kit.resize(QSize(1280, 720));

    // The snack bar lasts 4 s: the tile is pressed again for each picture.
    walk.pictures(QStringLiteral("tools-coming-soon"), [&] {
        walk.press(QStringLiteral("tool3"));
        kit.waitFor([&] { return kit.onScreen(walk.shown(QStringLiteral("snackBar"))); });
    });
}

// Clicks the link of a rich text at the first point where the text has one.
bool clickLink(ScreenKit& kit, QQuickItem* text) {
    if (text == nullptr)
        return false;
    for (int y = 2; y < text->height(); y += 4) {
        for (int x = 2; x < text->width(); x += 4) {
            QString link;
            QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x),
                                      Q_ARG(qreal, y));
            if (!link.isEmpty()) {
                QTest::mouseClick(&kit.window(), Qt::LeftButton, Qt::NoModifier,
                                  text->mapToScene(QPointF(x + 2, y)).toPoint());
                kit.settle(50);
                return true;
            }
        }
    }
    ADD_FAILURE() << "no link in " << text->objectName().toStdString();
    return false;
}

// Signed out: every row of the settings page, the legal texts and the
// sign-in, sign-up and password-reset screens.
TEST(WholeAppWalk, SignedOutSettingsRowsAndTheAccountScreens) {
    ScreenKit kit;
    kit.setMotion(false);
    Walk walk(kit);
    walk.start();
    SettingsController& settings = *kit.objects().settings;
    walk.section(kSettings);
    QQuickItem* page = walk.settingsPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(walk.waitShown(QStringLiteral("signedOutCard"), page), nullptr);
    EXPECT_EQ(walk.shown(QStringLiteral("adminEntry"), page), nullptr);
    walk.settingsPictures(QStringLiteral("settings-signed-out"));
    page = walk.settingsPage();
    ASSERT_NE(page, nullptr);

    // Theme and backdrop pickers act at once and mark the choice.
    ASSERT_TRUE(walk.press(QStringLiteral("themeOption_midnight"), page));
    EXPECT_EQ(settings.theme(), QStringLiteral("midnight"));
    EXPECT_NE(walk.waitShown(QStringLiteral("themeCheck"),
                             walk.shown(QStringLiteral("themeOption_midnight"), page)),
              nullptr);
    ASSERT_TRUE(walk.press(QStringLiteral("themeOption_indigo"), page));
    EXPECT_EQ(settings.theme(), QStringLiteral("indigo"));
    ASSERT_TRUE(walk.press(QStringLiteral("backdropCard3"), page));
    EXPECT_EQ(settings.backdropIndex(), 3);
    EXPECT_NE(walk.waitShown(QStringLiteral("backdropCheck3"), page), nullptr);
    ASSERT_TRUE(walk.press(QStringLiteral("backdropCard0"), page));
    EXPECT_EQ(settings.backdropIndex(), 0);

    // Text size: "Büyük" enlarges the page's texts, "Normal" brings them back.
    QQuickItem* segments = walk.waitShown(QStringLiteral("textSizeSegments"), page);
    ASSERT_NE(segments, nullptr);
    QQuickItem* header = walk.waitShown(QStringLiteral("themeHeader"), page);
    ASSERT_NE(header, nullptr);
    const double before = header->height();
    ASSERT_TRUE(walk.press(QStringLiteral("segment2"), segments));
    EXPECT_EQ(settings.textSizeIndex(), 2);
    EXPECT_TRUE(kit.waitFor([&] { return header->height() > before; })) << "the texts did not grow";
    walk.settingsPictures(QStringLiteral("settings-large-text"), QStringLiteral("textSizeSegments"));
    page = walk.settingsPage();
    segments = walk.waitShown(QStringLiteral("textSizeSegments"), page);
    ASSERT_TRUE(walk.press(QStringLiteral("segment1"), segments));
    EXPECT_EQ(settings.textSizeIndex(), 1);

    // Animations on enables the backdrop-everywhere switch; off disables it again.
    QQuickItem* everywhere = walk.waitShown(QStringLiteral("everywhereSwitch"), page);
    ASSERT_NE(everywhere, nullptr);
    EXPECT_FALSE(everywhere->isEnabled());
    ASSERT_TRUE(walk.press(QStringLiteral("animationsSwitch"), page));
    EXPECT_TRUE(settings.animations());
    EXPECT_TRUE(kit.waitFor([&] { return everywhere->isEnabled(); }));
    const bool wasEverywhere = settings.backdropEverywhere();
    ASSERT_TRUE(walk.press(QStringLiteral("everywhereSwitch"), page));
    EXPECT_NE(settings.backdropEverywhere(), wasEverywhere);
    ASSERT_TRUE(walk.press(QStringLiteral("everywhereSwitch"), page));
    ASSERT_TRUE(walk.press(QStringLiteral("animationsSwitch"), page));
    kit.setMotion(false);
    EXPECT_FALSE(settings.animations());

    // Privacy: signed out there is no AI consent switch; the portal-AI switch acts at once.
    QQuickItem* privacy = walk.waitShown(QStringLiteral("privacySection"), page);
    ASSERT_NE(privacy, nullptr);
    EXPECT_EQ(walk.shown(QStringLiteral("aiConsentRow"), privacy), nullptr);
    const bool oisAi = settings.oisAi();
    ASSERT_TRUE(walk.press(QStringLiteral("oisAiRowSwitch"), privacy));
    EXPECT_EQ(settings.oisAi(), !oisAi);
    ASSERT_TRUE(walk.press(QStringLiteral("oisAiRowSwitch"), privacy));
    EXPECT_EQ(settings.oisAi(), oisAi);

    // The three legal texts, each with its version line, and back to the settings.
    for (const char* doc : {"kvkk", "transfer", "ai"}) {
        ASSERT_NE(walk.openPage(QStringLiteral("privacyDoc_") + QLatin1String(doc),
                                QStringLiteral("legalTextPage"), QStringLiteral("legalParagraph0")),
                  nullptr)
            << doc;
        if (QLatin1String(doc) == QLatin1String("kvkk"))
            walk.pictures(QStringLiteral("legal-text"));
        EXPECT_NE(walk.waitShown(QStringLiteral("legalVersion"), kit.topPage()), nullptr) << doc;
        walk.back();
        EXPECT_EQ(walk.shell->property("shown").toInt(), kSettings);
    }
    // The narrow window's settings page scrolls below its own bar.
    kit.resize(QSize(600, 800));
    ASSERT_TRUE(walk.press(QStringLiteral("settingsButton")));
    ASSERT_TRUE(kit.waitFor([&] { return walk.settingsPage() != nullptr; }));
    QTest::mouseMove(&kit.window(), QPoint(300, 28));
    kit.settle(300);
    const QImage barBefore = kit.window().grabWindow().copy(0, 0, 600, 56);
    ASSERT_NE(walk.waitShown(QStringLiteral("privacySection"), walk.settingsPage()), nullptr);
    kit.settle(100);
    EXPECT_TRUE(kit.window().grabWindow().copy(0, 0, 600, 56) == barBefore)
        << "the scrolled page is drawn over the settings bar";
    ASSERT_TRUE(walk.press(QStringLiteral("settingsBack")));
    kit.resize(QSize(1280, 720));
    page = walk.settingsPage();
    ASSERT_NE(page, nullptr);

    // A window narrowed under a legal text: the page stays alive and its back
    // returns to the shell, which then shows home (settings has no entry there).
    ASSERT_NE(walk.openPage(QStringLiteral("privacyDoc_ai"), QStringLiteral("legalTextPage"),
                            QStringLiteral("legalParagraph0")),
              nullptr);
    kit.resize(QSize(600, 800));
    walk.back();
    EXPECT_EQ(walk.shell->property("shown").toInt(), kHome);
    kit.resize(QSize(1280, 720));
    EXPECT_EQ(walk.shell->property("shown").toInt(), kSettings);
    page = walk.settingsPage();
    ASSERT_NE(page, nullptr);

    // "Hata bildir" asks a signed-out user to sign in.
    ASSERT_NE(walk.openPage(QStringLiteral("bugReportRow"), QStringLiteral("bugReportScreen"),
                            QStringLiteral("bugSignIn")),
              nullptr);
    walk.pictures(QStringLiteral("bug-report-signed-out"));
    ASSERT_NE(walk.openPage(QStringLiteral("bugSignIn"), QStringLiteral("signInScreen"),
                            QStringLiteral("signInSubmit")),
              nullptr);
    walk.back();
    walk.back();

    // The update row checks by hand; with no newer release it says so.
    ASSERT_TRUE(walk.press(QStringLiteral("updateRow"), page));
    EXPECT_TRUE(kit.waitFor([&] { return !walk.snack().isEmpty(); })) << "the manual check told nothing";

    // The signed-out card's button: the sign-in screen, its sign-up mode with
    // the consent texts, and the password-reset dialog.
    ASSERT_NE(walk.openPage(QStringLiteral("signedOutSignIn"), QStringLiteral("signInScreen"),
                            QStringLiteral("usernameField")),
              nullptr);
    QQuickItem* signIn = kit.topPage();
    EXPECT_EQ(walk.shown(QStringLiteral("signUpBlock"), signIn), nullptr);
    walk.pictures(QStringLiteral("sign-in"));
    ASSERT_TRUE(walk.press(QStringLiteral("modeSegment1"), signIn));
    EXPECT_NE(walk.waitShown(QStringLiteral("signUpBlock"), signIn), nullptr);
    EXPECT_NE(walk.waitShown(QStringLiteral("facultyChoiceCombo"), signIn), nullptr);
    walk.pictures(QStringLiteral("sign-up"));
    QQuickItem* consent = walk.waitShown(QStringLiteral("consentTransferText"), signIn);
    const int depth = walk.depth();
    ASSERT_TRUE(clickLink(kit, consent));
    ASSERT_NE(walk.awaitPage(depth, QStringLiteral("legalTextPage"), QStringLiteral("legalParagraph0")),
              nullptr);
    walk.back();
    EXPECT_EQ(kit.topPage(), signIn);
    ASSERT_TRUE(walk.press(QStringLiteral("modeSegment0"), signIn));
    EXPECT_TRUE(kit.waitFor([&] { return walk.shown(QStringLiteral("signUpBlock"), signIn) == nullptr; }));
    ASSERT_TRUE(walk.press(QStringLiteral("forgotPassword"), signIn));
    ASSERT_NE(walk.waitShown(QStringLiteral("resetContact")), nullptr);
    walk.pictures(QStringLiteral("password-reset-dialog"));
    ASSERT_TRUE(walk.press(QStringLiteral("passwordDialogCancel")));
    walk.awaitPopupsClosed();
    walk.back();
    EXPECT_EQ(walk.shell->property("shown").toInt(), kSettings);
}

// The course rows, files and analyses of a signed-in user on the fake backend.
void serveCourses(ScreenKit& kit) {
    test::FakeBackend& b = kit.backend();
    b.route(QStringLiteral("GET"), QStringLiteral("/rest/v1/course_data"), [](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{QJsonObject{{"course_code", "MAT101"},
                                                      {"course_name", "Matematik I"},
                                                      {"manual", true},
                                                      {"notes", "Türev kuralları haftaya."},
                                                      {"absence", 2}},
                                          QJsonObject{{"course_code", "FIZ101"},
                                                      {"course_name", "Fizik I"},
                                                      {"manual", true},
                                                      {"notes", ""},
                                                      {"absence", 0}}});
    });
    b.route(QStringLiteral("POST"), QStringLiteral("/rest/v1/course_data"),
            [](const RecordedRequest&) { return FakeReply::empty(201); });
    b.route(QStringLiteral("GET"), QStringLiteral("/rest/v1/course_files"),
            [](const RecordedRequest&) { return FakeReply::json(QJsonArray{}); });
    const QJsonObject result{
        {"pages",
         QJsonArray{QJsonObject{{"page", 1}, {"summary", "Limit ve süreklilik tanımları."}},
                    QJsonObject{{"page", 2}, {"summary", "Türevin geometrik anlamı: teğetin eğimi."}}}},
        {"formulas", QJsonArray{QJsonObject{{"name", "Türev"},
                                            {"text", "f'(x) = lim h→0 (f(x+h) − f(x)) / h"},
                                            {"meaning", "Eğim"},
                                            {"page", 2}}}},
        {"terms",
         QJsonArray{QJsonObject{{"term", "Limit"}, {"definition", "Yaklaşılan değer"}, {"page", 1}}}},
        {"questions", QJsonArray{QJsonObject{{"question", "x² fonksiyonunun türevi nedir?"},
                                             {"options", QJsonArray{"x", "2x", "x²", "2"}},
                                             {"answer", 1},
                                             {"explanation", "Kuvvet kuralı."},
                                             {"page", 2}}}}};
    b.route(QStringLiteral("GET"), QStringLiteral("/rest/v1/course_analyses"),
            [result](const RecordedRequest&) {
                return FakeReply::json(QJsonArray{QJsonObject{{"id", "an-1"},
                                                              {"course_code", "MAT101"},
                                                              {"file_name", "hafta 2.pdf"},
                                                              {"result", result},
                                                              {"created_at", "2026-11-02T10:00:00+00:00"}}});
            });
}

// The platform's file dialog of the page on top, answered with a file.
bool pickFile(Walk& walk, const QString& path) {
    QObject* dialog = nullptr;
    // Dialogs are no items: look among the QObject children of every item.
    std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
        for (QObject* o : item->children())
            if (o->inherits("QQuickFileDialog") && o->property("visible").toBool())
                dialog = o;
        for (QQuickItem* child : item->childItems())
            look(child);
    };
    walk.kit.waitFor([&] {
        look(walk.kit.window().contentItem());
        return dialog != nullptr;
    });
    if (dialog == nullptr) {
        ADD_FAILURE() << "no file dialog opened";
        return false;
    }
    // What a click on the file in the dialog's list and "Aç" choose.
    dialog->setProperty("selectedFile", QUrl::fromLocalFile(path));
    QMetaObject::invokeMethod(dialog, "accepted");
    QMetaObject::invokeMethod(dialog, "close");
    walk.kit.settle(100);
    return true;
}

// Signed in: courses, a course's page, the PDF viewer over a real PDF, the
// analysis of that PDF, a saved analysis and the course dialogs.
TEST(WholeAppWalk, UserCoursesDetailPdfViewerAndAnalyses) {
    ScreenKit kit;
    kit.setMotion(false);
    serveCourses(kit);
    kit.signIn(QStringLiteral("ali.veli"));
    Walk walk(kit);
    walk.start();
    walk.section(kCourses);
    ASSERT_NE(walk.waitShown(QStringLiteral("courseCard_MAT101")), nullptr);
    walk.pictures(QStringLiteral("courses"));

    // The add-course dialog, filled (its fields keep their labels), cancelled.
    ASSERT_TRUE(walk.press(QStringLiteral("coursesAdd")));
    ASSERT_NE(walk.waitShown(QStringLiteral("addCourseCode")), nullptr);
    EXPECT_TRUE(walk.themedAccent(QStringLiteral("addCourseConfirm")));
    walk.fill(QStringLiteral("addCourseCode"), QStringLiteral("BIL205"));
    walk.fill(QStringLiteral("addCourseName"), QStringLiteral("Veri Yapıları"));
    EXPECT_TRUE(walk.labelFloats(QStringLiteral("addCourseCode")));
    EXPECT_TRUE(walk.labelFloats(QStringLiteral("addCourseName")));
    walk.pictures(QStringLiteral("add-course-dialog"));
    ASSERT_TRUE(walk.press(QStringLiteral("addCourseCancel")));
    walk.awaitPopupsClosed();

    QQuickItem* detail = walk.openPage(QStringLiteral("courseCard_MAT101"),
                                       QStringLiteral("courseDetailScreen"), QStringLiteral("absenceText"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(walk.shown(QStringLiteral("absenceText"), detail)->property("text").toString(),
              QStringLiteral("Devamsızlık: 2 / 12 saat"));
    ASSERT_TRUE(walk.press(QStringLiteral("absencePlus"), detail));
    EXPECT_TRUE(kit.waitFor([&] {
        return walk.shown(QStringLiteral("absenceText"), detail)->property("text").toString() ==
               QStringLiteral("Devamsızlık: 3 / 12 saat");
    }));
    walk.pictures(QStringLiteral("course-detail"));

    // "PDF ekle": the file dialog gives a real PDF, kept on this device.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("hafta 3.pdf"));
    ASSERT_TRUE(test::writeTextPdf(pdf, {QStringLiteral("Sayfa 1: limit"), QStringLiteral("Sayfa 2: türev"),
                                         QStringLiteral("Sayfa 3: integral")}));
    ASSERT_TRUE(walk.press(QStringLiteral("addPdf"), detail));
    ASSERT_TRUE(pickFile(walk, pdf));
    EXPECT_TRUE(kit.waitFor([&] {
        return walk.snack() == QStringLiteral("hafta 3.pdf bu cihaza eklendi ✔");
    })) << walk.snack().toStdString();
    QString rowName;
    ASSERT_TRUE(kit.waitFor(
        [&] { return !(rowName = nameStartingWith(detail, QStringLiteral("pdfRow_"))).isEmpty(); }));
    QQuickItem* row = walk.waitShown(rowName, detail);
    ASSERT_NE(row, nullptr);
    walk.pictures(QStringLiteral("course-detail-with-pdf"),
                  [&] { walk.waitShown(row->objectName(), detail); });

    // The row opens the viewer: the first page drawn, "1 / 3", no error.
    QQuickItem* viewer =
        walk.openPage(row->objectName(), QStringLiteral("pdfViewerScreen"), QStringLiteral("pdfPages"));
    ASSERT_NE(viewer, nullptr);
    QQuickItem* counter = walk.waitShown(QStringLiteral("pageCounter"), viewer);
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(kit.waitFor([&] { return counter->property("text").toString() == QStringLiteral("1 / 3"); }))
        << counter->property("text").toString().toStdString();
    EXPECT_EQ(walk.shown(QStringLiteral("pdfError"), viewer), nullptr);
    EXPECT_FALSE(viewer->property("failed").toBool());
    ASSERT_TRUE(walk.press(QStringLiteral("nextPage"), viewer));
    EXPECT_TRUE(kit.waitFor([&] { return counter->property("text").toString() == QStringLiteral("2 / 3"); }));
    // The pages scroll below the bar: its back button and title stay as they are.
    kit.resize(QSize(600, 800));
    QTest::mouseMove(&kit.window(), QPoint(-1, -1));
    kit.settle(300);
    const QImage titleBefore = kit.window().grabWindow().copy(0, 0, 240, 48);
    ASSERT_TRUE(walk.press(QStringLiteral("nextPage"), viewer));
    EXPECT_TRUE(kit.waitFor([&] { return counter->property("text").toString() == QStringLiteral("3 / 3"); }));
    QTest::mouseMove(&kit.window(), QPoint(-1, -1));
    kit.settle(300);
    EXPECT_TRUE(kit.window().grabWindow().copy(0, 0, 240, 48) == titleBefore)
        << "the pages are drawn over the bar";
    ASSERT_TRUE(walk.press(QStringLiteral("previousPage"), viewer));
    kit.resize(QSize(1280, 720));
    walk.pictures(QStringLiteral("pdf-viewer"));
    walk.back();
    EXPECT_EQ(kit.topPage(), detail);

    // Its menu: "Yapay zekâ ile analiz et" opens the analysis page on this file and course.
    ASSERT_TRUE(walk.press(QStringLiteral("pdfMenuButton"), row));
    ASSERT_NE(walk.waitShown(QStringLiteral("pdfMenuAi")), nullptr);
    QQuickItem* aiEntry = walk.shown(QStringLiteral("pdfMenuAi"));
    EXPECT_GE(aiEntry->property("availableWidth").toDouble() + 0.5,
              aiEntry->property("contentItem").value<QQuickItem*>()->implicitWidth())
        << "the menu cuts its entry";
    walk.pictures(QStringLiteral("course-pdf-menu"), [&] {
        if (walk.shown(QStringLiteral("pdfMenuAi")) == nullptr)
            walk.press(QStringLiteral("pdfMenuButton"), row);
        walk.waitShown(QStringLiteral("pdfMenuAi"));
    });
    const int before = walk.depth();
    ASSERT_TRUE(walk.press(QStringLiteral("pdfMenuAi")));
    QQuickItem* analysis = walk.awaitPage(before, QStringLiteral("pdfAnalysisScreen"));
    ASSERT_NE(analysis, nullptr);
    EXPECT_FALSE(analysis->property("openOnQuestions").toBool());
    EXPECT_EQ(analysis->property("courseCode").toString(), QStringLiteral("MAT101"));
    EXPECT_EQ(analysis->property("initialFileName").toString(), QStringLiteral("hafta 3.pdf"));
    walk.pictures(QStringLiteral("course-pdf-analysis"));
    walk.back();
    EXPECT_EQ(kit.topPage(), detail);

    // The saved analysis opens as a page of its own.
    QQuickItem* saved =
        walk.openPage(QStringLiteral("analysisRow_an-1"), QStringLiteral("analysisResultPage"),
                      QStringLiteral("analysisResultView"));
    ASSERT_NE(saved, nullptr);
    walk.pictures(QStringLiteral("saved-analysis"));
    walk.back();
    EXPECT_EQ(kit.topPage(), detail);

    // Deleting the analysis asks first; "Vazgeç" keeps it.
    ASSERT_TRUE(walk.press(QStringLiteral("deleteAnalysis"), detail));
    ASSERT_NE(walk.waitShown(QStringLiteral("confirmButton")), nullptr);
    walk.pictures(QStringLiteral("confirm-dialog"));
    ASSERT_TRUE(walk.press(QStringLiteral("cancelButton")));
    walk.awaitPopupsClosed();
    EXPECT_NE(walk.waitShown(QStringLiteral("analysisRow_an-1"), detail), nullptr);

    walk.back();
    EXPECT_EQ(walk.depth(), 0);
    EXPECT_NE(walk.waitShown(QStringLiteral("courseCard_MAT101")), nullptr);
}

// Signed in: the GPA calculator with a term, its grade table and its delete
// question, then the study planner with its exam and date dialogs and a plan
// that shows on the home page.
TEST(WholeAppWalk, UserGpaCalculatorAndStudyPlanner) {
    ScreenKit kit;
    kit.setMotion(false);
    serveCourses(kit);
    kit.signIn(QStringLiteral("ali.veli"));
    Walk walk(kit);
    walk.start();
    // The courses load once their section shows; the exam dialog offers them.
    walk.section(kCourses);
    ASSERT_NE(walk.waitShown(QStringLiteral("courseCard_MAT101")), nullptr);
    walk.section(kTools);

    QQuickItem* gpa =
        walk.openPage(QStringLiteral("tool0"), QStringLiteral("gpaScreen"), QStringLiteral("gpaFirstTerm"));
    ASSERT_NE(gpa, nullptr);
    ASSERT_TRUE(walk.press(QStringLiteral("gpaFirstTerm"), gpa));
    ASSERT_NE(walk.waitShown(QStringLiteral("gpaTermName"), gpa), nullptr);
    if (walk.shown(QStringLiteral("gpaCourseName"), gpa) == nullptr)
        ASSERT_TRUE(walk.press(QStringLiteral("gpaAddCourse"), gpa));
    walk.fill(QStringLiteral("gpaCourseName"), QStringLiteral("Matematik I"), gpa);
    walk.fill(QStringLiteral("gpaCourseCredit"), QStringLiteral("4"), gpa);
    ASSERT_TRUE(walk.press(QStringLiteral("gpaCourseGrade"), gpa));
    ASSERT_TRUE(walk.pressText(QStringLiteral("BA")));
    walk.awaitPopupsClosed();
    QQuickItem* value = walk.waitShown(QStringLiteral("gpaValue"), gpa);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(kit.waitFor([&] { return value->property("text").toString() == QStringLiteral("3,50"); }))
        << value->property("text").toString().toStdString();
    walk.pictures(QStringLiteral("gpa-calculator"));

    ASSERT_TRUE(walk.press(QStringLiteral("gradeTableButton"), gpa));
    ASSERT_NE(walk.textShown(QStringLiteral("Harf notları")), nullptr);
    walk.pictures(QStringLiteral("gpa-grade-table"));
    ASSERT_TRUE(walk.pressText(QStringLiteral("Tamam")));
    walk.awaitPopupsClosed();

    ASSERT_TRUE(walk.press(QStringLiteral("gpaTermMenu"), gpa));
    ASSERT_TRUE(walk.press(QStringLiteral("gpaTermDelete")));
    ASSERT_NE(walk.waitShown(QStringLiteral("confirmButton")), nullptr);
    walk.pictures(QStringLiteral("gpa-delete-term"));
    ASSERT_TRUE(walk.press(QStringLiteral("cancelButton")));
    walk.awaitPopupsClosed();
    EXPECT_NE(walk.waitShown(QStringLiteral("gpaTermName"), gpa), nullptr);
    walk.back();

    // The study planner: an exam added by hand with its date, then a simple plan.
    QQuickItem* planner = walk.openPage(QStringLiteral("tool2"), QStringLiteral("studyPlannerScreen"),
                                        QStringLiteral("plannerNoExams"));
    ASSERT_NE(planner, nullptr);
    ASSERT_TRUE(walk.press(QStringLiteral("plannerAddExam"), planner));
    ASSERT_NE(walk.waitShown(QStringLiteral("addExamCourse")), nullptr);
    walk.fill(QStringLiteral("addExamCourse"), QStringLiteral("MAT"));
    ASSERT_NE(walk.waitShown(QStringLiteral("addExamOption0")), nullptr);
    EXPECT_TRUE(walk.themedAccent(QStringLiteral("addExamCourse")));
    walk.pictures(QStringLiteral("add-exam-dialog"));
    ASSERT_TRUE(walk.press(QStringLiteral("addExamOption0")));
    walk.awaitGone(QStringLiteral("addExamOptions"));
    ASSERT_TRUE(walk.press(QStringLiteral("addExamDate")));
    ASSERT_NE(walk.waitShown(QStringLiteral("dateOk")), nullptr);
    EXPECT_TRUE(walk.themedAccent(QStringLiteral("dateOk")));
    walk.pictures(QStringLiteral("add-exam-date-picker"));
    ASSERT_TRUE(walk.press(QStringLiteral("dateOk")));
    walk.awaitGone(QStringLiteral("dateOk"));
    QQuickItem* submit = walk.waitShown(QStringLiteral("addExamSubmit"));
    ASSERT_NE(submit, nullptr);
    EXPECT_TRUE(kit.waitFor([&] { return submit->isEnabled(); }));
    ASSERT_TRUE(kit.click(submit));
    walk.awaitPopupsClosed();
    ASSERT_NE(walk.waitShown(QStringLiteral("plannerExamTitle"), planner), nullptr);
    QQuickItem* simple = walk.waitShown(QStringLiteral("plannerSimplePlan"), planner);
    ASSERT_NE(simple, nullptr);
    EXPECT_TRUE(kit.waitFor([&] { return simple->isEnabled(); }));
    ASSERT_TRUE(kit.click(simple));
    EXPECT_TRUE(kit.waitFor([&] { return kit.objects().studyStore->plan().has_value(); }));
    ASSERT_NE(walk.waitShown(QStringLiteral("studyPlanView"), planner), nullptr);
    walk.pictures(QStringLiteral("study-planner"),
                  [&] { walk.waitShown(QStringLiteral("studyPlanView"), planner); });
    walk.back();

    // Home: today's tasks and the average, each card leading on.
    walk.section(kHome);
    QQuickItem* today = walk.waitShown(QStringLiteral("todayStudyCard"));
    ASSERT_NE(today, nullptr);
    QQuickItem* average = walk.waitShown(QStringLiteral("summaryValue2"));
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(average->property("text").toString(), QStringLiteral("3,50"));
    // The today card stands 32 above "Özet", as the blocks above it do.
    QQuickItem* summary = walk.waitShown(QStringLiteral("summaryTitle"));
    ASSERT_NE(summary, nullptr);
    EXPECT_DOUBLE_EQ(
        summary->mapToScene(QPointF(0, 0)).y() - today->mapToScene(QPointF(0, today->height())).y(), 32);
    walk.pictures(QStringLiteral("home-signed-in"));
    ASSERT_NE(walk.openPage(QStringLiteral("todayStudyOpen"), QStringLiteral("studyPlannerScreen"),
                            QStringLiteral("studyPlanView")),
              nullptr);
    walk.back();
    ASSERT_NE(walk.openPage(QStringLiteral("summaryCard2"), QStringLiteral("gpaScreen"),
                            QStringLiteral("gpaTermName")),
              nullptr);
    walk.back();
    for (const auto& [card, section] :
         {std::pair{"summaryCard0", kSchedule}, std::pair{"summaryCard1", kExams},
          std::pair{"summaryCard3", kMessages}}) {
        walk.section(kHome);
        ASSERT_TRUE(walk.press(QString::fromLatin1(card)));
        EXPECT_TRUE(kit.waitFor([&] { return walk.shell->property("shown").toInt() == section; })) << card;
    }
}

// Signed in: the announcements on home, then every row of the settings that
// is the account's: the account card and its password dialog, the AI consent,
// the bug report with a report sent, and the sign-out.
TEST(WholeAppWalk, UserAccountSettingsBugReportAndSignOut) {
    ScreenKit kit;
    kit.setMotion(false);
    test::FakeBackend& b = kit.backend();
    b.route(QStringLiteral("GET"), QStringLiteral("/rest/v1/announcements"), [](const RecordedRequest&) {
        return FakeReply::json(
            QJsonArray{QJsonObject{{"id", 2},
                                   {"title", "Final haftası kütüphane 24 saat açık"},
                                   {"body", "12–26 Ocak arasında merkez kütüphane gece de açık olacak."},
                                   {"created_at", "2026-11-09T09:00:00Z"}},
                       QJsonObject{{"id", 1},
                                   {"title", "Bakım çalışması"},
                                   {"body", "Cuma 23:00–01:00 arası sohbet kapalı."},
                                   {"created_at", "2026-11-05T09:00:00Z"}}});
    });
    auto reports =
        std::make_shared<QJsonArray>(QJsonArray{QJsonObject{{"id", 3},
                                                            {"title", "Takvim boş görünüyor"},
                                                            {"body", "Akademik takvim açılınca boş."},
                                                            {"status", "fixed"},
                                                            {"admin_note", "Düzeltildi, teşekkürler."},
                                                            {"app_version", "1.0.9 (windows)"},
                                                            {"created_at", "2026-11-01T10:00:00Z"}}});
    b.route(QStringLiteral("GET"), QStringLiteral("/rest/v1/bug_reports"),
            [reports](const RecordedRequest&) { return FakeReply::json(*reports); });
    b.route(QStringLiteral("POST"), QStringLiteral("/rest/v1/bug_reports"),
            [reports](const RecordedRequest& r) {
                QJsonObject row = r.json().toObject();
                row.insert("id", 4);
                row.insert("created_at", "2026-11-10T10:00:00Z");
                reports->prepend(row);
                return FakeReply::empty(201);
            });
    test::ChatServer chat;
    chat.installMessages(b);
    kit.signIn(QStringLiteral("ali.veli"), {{"badges", QJsonArray{"gelistirici"}}});
    Walk walk(kit);
    walk.start();

    // Home: the two announcements, no sign-in prompt.
    ASSERT_NE(walk.waitShown(QStringLiteral("announcement1")), nullptr);
    EXPECT_EQ(walk.shown(QStringLiteral("signInPrompt")), nullptr);
    walk.pictures(QStringLiteral("home-announcements"),
                  [&] { walk.waitShown(QStringLiteral("announcement0")); });

    // The rail's account button leads to the settings.
    ASSERT_TRUE(walk.press(QStringLiteral("railAccount")));
    EXPECT_TRUE(kit.waitFor([&] { return walk.shell->property("shown").toInt() == kSettings; }));
    QQuickItem* page = walk.settingsPage();
    ASSERT_NE(page, nullptr);
    QQuickItem* card = walk.waitShown(QStringLiteral("accountCard"), page);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(walk.shown(QStringLiteral("accountName"), card)->property("text").toString(),
              QStringLiteral("Ali Veli"));
    EXPECT_NE(walk.waitShown(QStringLiteral("accountBadges"), card), nullptr);
    EXPECT_EQ(walk.shown(QStringLiteral("adminEntry"), page), nullptr);
    walk.settingsPictures(QStringLiteral("settings-signed-in"));
    page = walk.settingsPage();

    // "Şifreyi değiştir": the dialog checks before it sends; "Vazgeç" closes it.
    ASSERT_TRUE(walk.press(QStringLiteral("changePasswordRow"), page));
    ASSERT_NE(walk.waitShown(QStringLiteral("currentPassword")), nullptr);
    ASSERT_TRUE(walk.press(QStringLiteral("passwordDialogConfirm")));
    QQuickItem* error = walk.waitShown(QStringLiteral("passwordDialogError"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->property("text").toString(), QStringLiteral("Mevcut şifreni yaz."));
    ASSERT_TRUE(walk.press(QStringLiteral("passwordDialogCancel")));
    walk.awaitPopupsClosed();
    walk.settingsDialogPictures(
        QStringLiteral("password-change-dialog"),
        [&] {
            walk.press(QStringLiteral("changePasswordRow"), walk.settingsPage());
            walk.waitShown(QStringLiteral("currentPassword"));
            walk.press(QStringLiteral("passwordDialogConfirm"));
            walk.waitShown(QStringLiteral("passwordDialogError"));
        },
        [&] { walk.press(QStringLiteral("passwordDialogCancel")); });
    page = walk.settingsPage();

    // The AI consent switch, shown only signed in, grants the consent.
    QQuickItem* privacy = walk.waitShown(QStringLiteral("privacySection"), page);
    ASSERT_NE(privacy, nullptr);
    QQuickItem* consent = walk.waitShown(QStringLiteral("aiConsentRowSwitch"), privacy);
    ASSERT_NE(consent, nullptr);
    EXPECT_FALSE(consent->property("checked").toBool());
    ASSERT_TRUE(kit.click(consent));
    EXPECT_TRUE(kit.waitFor([&] { return walk.snack() == QStringLiteral("Yapay zekâ rızası verildi."); }))
        << walk.snack().toStdString();
    EXPECT_TRUE(kit.waitFor([&] { return consent->property("checked").toBool(); }));
    walk.settingsPictures(QStringLiteral("settings-privacy"), QStringLiteral("aiConsentRow"));
    page = walk.settingsPage();

    // "Hata bildir": the user's reports and a new one sent.
    QQuickItem* bug = walk.openPage(QStringLiteral("bugReportRow"), QStringLiteral("bugReportScreen"),
                                    QStringLiteral("myBugReport3"));
    ASSERT_NE(bug, nullptr);
    walk.fill(QStringLiteral("bugTitle"), QStringLiteral("Ders kartı açılmıyor"), bug);
    walk.fill(QStringLiteral("bugBody"), QStringLiteral("Derslerim'de karta basınca hiçbir şey olmuyor."),
              bug);
    ASSERT_TRUE(walk.press(QStringLiteral("bugSend"), bug));
    EXPECT_NE(walk.waitShown(QStringLiteral("myBugReport4"), bug), nullptr);
    EXPECT_TRUE(kit.waitFor(
        [&] { return walk.snack() == QStringLiteral("Teşekkürler! Raporun yöneticilere iletildi."); }));
    walk.pictures(QStringLiteral("bug-report"));
    walk.back();

    // "Çıkış": the signed-out card takes the account card's place.
    page = walk.settingsPage();
    ASSERT_TRUE(walk.press(QStringLiteral("signOutButton"), page));
    EXPECT_NE(walk.waitShown(QStringLiteral("signedOutCard"), page), nullptr);
    EXPECT_FALSE(kit.objects().session->isSignedIn());
    EXPECT_EQ(walk.shown(QStringLiteral("aiConsentRow"), page), nullptr);
}

// The AI functions of the fake backend: quotas, a chat answer and an analysis
// of every part with summaries, a term and one question.
void serveAi(ScreenKit& kit) {
    test::FakeBackend& b = kit.backend();
    const auto quota = [](const RecordedRequest&) {
        return FakeReply::json(QJsonObject{{"used", 1}, {"limit", 30}});
    };
    b.route(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/chat_quota"), quota);
    b.route(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/ai_quota"), quota);
    b.route(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai-chat"), [](const RecordedRequest&) {
        return FakeReply::json(QJsonObject{
            {"reply", "Türev, bir fonksiyonun anlık değişim hızıdır: f'(x) = lim h→0 (f(x+h) − f(x)) / h."},
            {"used", 2},
            {"limit", 30}});
    });
    b.route(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai"), [](const RecordedRequest& r) {
        const int pages = r.json().toObject().value("pages").toInt();
        QJsonArray summaries;
        for (int p = 1; p <= pages; ++p)
            summaries.append(
                QJsonObject{{"page", p}, {"summary", QStringLiteral("Sayfa %1: türev kuralları.").arg(p)}});
        return FakeReply::json(QJsonObject{
            {"pages", summaries},
            {"formulas", QJsonArray{}},
            {"terms",
             QJsonArray{QJsonObject{{"term", "Türev"}, {"definition", "Anlık değişim hızı"}, {"page", 1}}}},
            {"questions", QJsonArray{QJsonObject{{"question", "x² fonksiyonunun türevi nedir?"},
                                                 {"options", QJsonArray{"x", "2x", "x²", "2"}},
                                                 {"answer", 1},
                                                 {"explanation", "Kuvvet kuralı."},
                                                 {"page", 1}}}}});
    });
    b.route(QStringLiteral("POST"), QStringLiteral("/rest/v1/course_analyses"), [](const RecordedRequest& r) {
        QJsonObject row = r.json().toObject();
        row.insert("id", "an-2");
        row.insert("created_at", "2026-11-12T10:00:00+00:00");
        return FakeReply::json(row, 201);
    });
}

// Signed in: the AI consent card, a chat exchange, a PDF analysis of a file
// picked in the file dialog, and the mock exam, whose result opens on the questions.
TEST(WholeAppWalk, UserAiChatPdfAnalysisAndMockExam) {
    ScreenKit kit;
    kit.setMotion(false);
    serveCourses(kit);
    serveAi(kit);
    kit.signIn(QStringLiteral("ali.veli"));
    Walk walk(kit);
    walk.start();
    walk.section(kCourses);
    ASSERT_NE(walk.waitShown(QStringLiteral("courseCard_MAT101")), nullptr);
    walk.section(kTools);

    // The chat asks for the consent first.
    QQuickItem* chat = walk.openPage(QStringLiteral("tool7"), QStringLiteral("aiChatScreen"),
                                     QStringLiteral("aiConsentAccept"));
    ASSERT_NE(chat, nullptr);
    walk.pictures(QStringLiteral("ai-consent"));
    ASSERT_TRUE(walk.press(QStringLiteral("aiConsentAccept"), chat));
    ASSERT_NE(walk.waitShown(QStringLiteral("chatQuestion"), chat), nullptr);
    EXPECT_TRUE(kit.objects().session->aiConsent());
    walk.pictures(QStringLiteral("ai-chat-empty"));
    walk.fill(QStringLiteral("chatQuestion"), QStringLiteral("Türev nedir?"), chat);
    kit.key(Qt::Key_Return);
    ASSERT_NE(walk.waitShown(QStringLiteral("chatAnswerText"), chat), nullptr);
    walk.pictures(QStringLiteral("ai-chat"));
    walk.back();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("hafta 4.pdf"));
    QStringList pages;
    for (const QString& topic : {QStringLiteral("Türev kuralları"), QStringLiteral("Zincir kuralı"),
                                 QStringLiteral("Örnek sorular")})
        pages << topic +
                     QStringLiteral(
                         ": tanımlar, kurallar ve çözümlü örnekler üzerine haftalık ders notu.\n") +
                     QStringLiteral(
                         "Her kural bir örnekle ve sınavda çıkabilecek bir soruyla birlikte anlatılır.");
    ASSERT_TRUE(test::writeTextPdf(pdf, pages));
    struct Tool {
        const char* tile;
        bool questions;
        const char* ready;
        const char* result;
    };
    for (const Tool& t : {Tool{"tool5", false, "pdf-analysis-ready", "pdf-analysis-result"},
                          Tool{"tool6", true, "mock-exam-ready", "mock-exam-questions"}}) {
        SCOPED_TRACE(t.tile);
        QQuickItem* page = walk.openPage(QString::fromLatin1(t.tile), QStringLiteral("pdfAnalysisScreen"),
                                         QStringLiteral("analysisPickFile"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(walk.shown(QStringLiteral("pageTitle"), page)->property("text").toString(),
                  QStringLiteral("PDF analizi"));
        ASSERT_TRUE(walk.press(QStringLiteral("analysisPickFile"), page));
        ASSERT_TRUE(pickFile(walk, pdf));
        QQuickItem* run = walk.waitShown(QStringLiteral("analysisRun"), page);
        ASSERT_NE(run, nullptr);
        ASSERT_TRUE(kit.waitFor([&] { return run->isEnabled(); }));
        // Saved to a course chosen in the list.
        ASSERT_TRUE(walk.press(QStringLiteral("analysisCourse"), page));
        ASSERT_TRUE(walk.pressText(QStringLiteral("MAT101 · Matematik I")));
        walk.awaitPopupsClosed();
        // A renewed course list keeps showing the course the analysis is saved to.
        QQuickItem* course = walk.shown(QStringLiteral("analysisCourse"), page);
        test::runTask(kit.root().courseStore()->refresh());
        kit.settle();
        EXPECT_EQ(course->property("displayText").toString(), QStringLiteral("MAT101 · Matematik I"));
        walk.pictures(QString::fromLatin1(t.ready));
        ASSERT_TRUE(walk.press(QStringLiteral("analysisRun"), page));
        ASSERT_NE(walk.waitShown(QStringLiteral("analysisResultView"), page, 15000), nullptr);
        // The mock exam opens on the questions, the analysis on the summaries.
        EXPECT_EQ(walk.waitShown(QStringLiteral("quizHeader"), page, t.questions ? 5000 : 300) != nullptr,
                  t.questions);
        walk.pictures(QString::fromLatin1(t.result),
                      [&] { walk.waitShown(QStringLiteral("analysisResultView"), page); });
        walk.back();
    }
    EXPECT_EQ(
        kit.backend().requestsTo(QStringLiteral("POST"), QStringLiteral("/rest/v1/course_analyses")).size(),
        2);
}

// Two students on one machine, in turn, over a slow link. Ayşe opens
// "Derslerim" (the server holds its answer) and reads a PDF on the analysis
// page; her session ends there and Burak signs in from that page. The page is
// empty for him, with his own credits, and once the server answers, his
// courses page shows his course alone.
TEST(WholeAppWalk, TwoStudentsInTurnSeeOnlyTheirOwnCoursesAndAnalysisPage) {
    ScreenKit kit;
    kit.setMotion(false);
    test::FakeBackend& b = kit.backend();
    struct Student {
        QString name, id, code, course;
        int used, limit;
    };
    Student ayse{QStringLiteral("ayse"), {}, QStringLiteral("MAT101"), QStringLiteral("Matematik I"), 1, 30};
    Student burak{QStringLiteral("burak"), {}, QStringLiteral("FIZ102"), QStringLiteral("Fizik II"), 4, 10};
    for (Student* s : {&ayse, &burak}) {
        s->id = b.addUser(s->name + QStringLiteral("@zelvora.app"), QStringLiteral("gizli123"),
                          {{"consent_ai", true}});
        kit.serveProfile(s->id, s->name, {{"first_name", s->name}, {"last_name", QString()}});
    }
    const auto whose = [&](const QString& id) -> const Student& { return id == burak.id ? burak : ayse; };
    b.route(QStringLiteral("GET"), QStringLiteral("/rest/v1/course_data"), [&](const RecordedRequest& r) {
        const Student& s = whose(r.queryValue(QStringLiteral("user_id")).mid(3));
        return FakeReply::json(QJsonArray{QJsonObject{{"course_code", s.code},
                                                      {"course_name", s.course},
                                                      {"manual", true},
                                                      {"notes", s.name + QStringLiteral(" için not")},
                                                      {"absence", 3}}});
    });
    for (const char* table : {"/rest/v1/course_files", "/rest/v1/course_analyses"})
        b.route(QStringLiteral("GET"), QString::fromLatin1(table),
                [](const RecordedRequest&) { return FakeReply::json(QJsonArray{}); });
    b.route(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/ai_quota"), [&](const RecordedRequest& r) {
        const Student& s = whose(b.userOf(r));
        return FakeReply::json(QJsonObject{{"used", s.used}, {"limit", s.limit}});
    });
    SessionController* session = kit.objects().session.get();
    Walk walk(kit);
    walk.start();
    const auto signInOn = [&](QQuickItem* signIn, const Student& s) {
        ASSERT_NE(signIn, nullptr);
        walk.fill(QStringLiteral("usernameFieldInput"), s.name, signIn);
        walk.fill(QStringLiteral("passwordFieldInput"), QStringLiteral("gizli123"), signIn);
        ASSERT_TRUE(walk.press(QStringLiteral("signInSubmit"), signIn));
        ASSERT_TRUE(kit.waitFor([&] {
            return session->userIdText() == s.id && session->profileLoaded() && !session->loading();
        })) << s.name.toStdString();
        ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != signIn && !walk.stackBusy(); }));
    };

    // Ayşe signs in from the settings and opens "Derslerim": the answer waits.
    walk.showSettings();
    signInOn(walk.openPage(QStringLiteral("signedOutSignIn"), QStringLiteral("signInScreen"),
                           QStringLiteral("signInSubmit")),
             ayse);
    const QString rows = QStringLiteral("/rest/v1/course_data");
    b.hold(QStringLiteral("GET"), rows);
    walk.section(kCourses);
    ASSERT_TRUE(kit.waitFor([&] { return b.heldCount(QStringLiteral("GET"), rows) == 1; }));

    // She reads a PDF on the analysis page; her credits show.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ayse hafta 1.pdf"));
    QStringList pages;
    for (const QString& topic :
         {QStringLiteral("Limit"), QStringLiteral("Süreklilik"), QStringLiteral("Türev")})
        pages << topic +
                     QStringLiteral(
                         ": tanımlar, kurallar ve çözümlü örnekler üzerine haftalık ders notu.\n") +
                     QStringLiteral(
                         "Her kural bir örnekle ve sınavda çıkabilecek bir soruyla birlikte anlatılır.");
    ASSERT_TRUE(test::writeTextPdf(pdf, pages));
    walk.section(kTools);
    QQuickItem* analysis = walk.openPage(QStringLiteral("tool5"), QStringLiteral("pdfAnalysisScreen"),
                                         QStringLiteral("analysisPickFile"));
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(walk.press(QStringLiteral("analysisPickFile"), analysis));
    ASSERT_TRUE(pickFile(walk, pdf));
    QQuickItem* title = walk.waitShown(QStringLiteral("analysisFileTitle"), analysis);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(kit.waitFor(
        [&] { return title->property("text").toString() == QStringLiteral("ayse hafta 1.pdf"); }));
    QQuickItem* credits = walk.waitShown(QStringLiteral("analysisCredits"), analysis);
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(kit.waitFor(
        [&] { return credits->property("text").toString() == QStringLiteral("Kalan hak: 29/30"); }));

    // Her session ends on the page (its renewal is refused); Burak signs in from there.
    b.revokeRefreshTokens();
    try {
        test::runTask(kit.objects().backend->refreshSession());
    } catch (const std::exception&) {
    }
    ASSERT_TRUE(kit.waitFor([&] { return !session->isSignedIn(); }));
    signInOn(walk.openPage(QStringLiteral("aiSignIn"), QStringLiteral("signInScreen"),
                           QStringLiteral("signInSubmit")),
             burak);
    ASSERT_EQ(kit.topPage(), analysis);
    // The page is empty for him: no file, his own credits.
    title = walk.waitShown(QStringLiteral("analysisFileTitle"), analysis);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Ders notu PDF'ini seç"));
    EXPECT_EQ(walk.shown(QStringLiteral("analysisResultView"), analysis), nullptr);
    credits = walk.waitShown(QStringLiteral("analysisCredits"), analysis);
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(kit.waitFor([&] {
        return credits->property("text").toString() == QStringLiteral("Kalan hak: 6/10");
    })) << credits->property("text").toString().toStdString();
    walk.pictures(QStringLiteral("second-student-analysis"));
    walk.back();

    // His "Derslerim" reads his courses while Ayşe's answer is still out. His
    // answer comes first, hers last.
    walk.section(kCourses);
    ASSERT_TRUE(kit.waitFor([&] { return b.heldCount(QStringLiteral("GET"), rows) == 2; }));
    ASSERT_EQ(b.releaseHeldIf(QStringLiteral("GET"), rows,
                              [&](const RecordedRequest& r) { return b.userOf(r) == burak.id; }),
              1);
    ASSERT_NE(walk.waitShown(QStringLiteral("courseCard_FIZ102")), nullptr);
    ASSERT_EQ(b.releaseHeld(QStringLiteral("GET"), rows), 1);
    // A request sent after her answer was written comes back after it was read.
    test::runTask(session->refreshAnnouncements());
    kit.settle();
    EXPECT_EQ(walk.shown(QStringLiteral("courseCard_MAT101")), nullptr);
    EXPECT_EQ(kit.root().courseStore()->courses().keys(), QList<QString>{QStringLiteral("FIZ102")});
    walk.pictures(QStringLiteral("second-student-courses"));
}

// Signed in with a history: the public room, a direct conversation, a
// message sent, a report from a message's menu and the new-message dialog;
// on a narrow window a conversation opens as a page of its own.
TEST(WholeAppWalk, UserMessagesRoomDirectNewMessageAndReport) {
    ScreenKit kit;
    kit.setMotion(false);
    test::ChatServer server;
    server.installMessages(kit.backend());
    server.insertTime.clear();
    const QDateTime today(QDate::currentDate(), QTime(9, 5));
    const auto at = [&](const QDateTime& time) {
        server.messages.last().insert("created_at", time.toUTC().toString(Qt::ISODate));
    };
    server.addProfile("bora", "Bora", "Kaya", "bora");
    server.profiles.last().insert("badges", QJsonArray{"kurucu"});
    server.addProfile("bahar", "Bahar", "Ak", "bahar");
    server.add("bora", QJsonValue(), "genel", "Herkese merhaba! Vize ne zaman?");
    at(today.addDays(-1));
    server.add("bahar", QJsonValue(), "genel", "Sanırım haftaya salı.");
    at(today);
    const QString me = kit.signIn(QStringLiteral("ali"), {{"first_name", "Ali"}, {"last_name", "Demir"}});
    server.addProfile(me, "Ali", "Demir", "ali");
    server.add("bahar", me, QJsonValue(), "Notları atar mısın?");
    at(today.addSecs(60));
    server.installProfiles(kit.backend());
    // The chat as the server holds it now (the first load ran at the sign-in).
    MessagingController& controller = *kit.root().chat();
    controller.startReload();
    ASSERT_TRUE(kit.waitFor(
        [&] { return controller.state() == ChatState::Ready && controller.conversation("dm:bahar"); }));
    Walk walk(kit);
    walk.start();
    walk.section(kMessages);

    // The public room opens first.
    QQuickItem* room = walk.waitShown(QStringLiteral("conversationTile:room:genel"));
    ASSERT_NE(room, nullptr);
    ASSERT_NE(walk.textShown(QStringLiteral("Sanırım haftaya salı.")), nullptr);
    walk.fill(QStringLiteral("composerField"), QStringLiteral("Teşekkürler!"));
    kit.key(Qt::Key_Return);
    ASSERT_NE(walk.textShown(QStringLiteral("Teşekkürler!")), nullptr);
    walk.pictures(QStringLiteral("messages-room"));

    // A message's menu (right button) reports it.
    const auto askReport = [&] {
        QQuickItem* bora = walk.textShown(QStringLiteral("Herkese merhaba! Vize ne zaman?"));
        ASSERT_NE(bora, nullptr);
        QTest::mouseClick(&kit.window(), Qt::RightButton, Qt::NoModifier,
                          bora->mapToScene(QPointF(bora->width() / 2, bora->height() / 2)).toPoint());
        ASSERT_TRUE(walk.press(QStringLiteral("menuReport")));
        ASSERT_NE(walk.waitShown(QStringLiteral("reportReason")), nullptr);
        walk.awaitGone(QStringLiteral("menuReport"));
        walk.fill(QStringLiteral("reportReason"), QStringLiteral("spam"));
    };
    askReport();
    walk.picturesAt(QStringLiteral("report-dialog"), QSize(1280, 720));
    // Narrowed, the thread pane goes and its question with it: no dialog is
    // left that could send nothing.
    kit.resize(QSize(600, 800));
    walk.awaitPopupsClosed();
    ASSERT_NE(walk.openPage(QStringLiteral("conversationTile:room:genel"), QStringLiteral("threadPage"),
                            QStringLiteral("composerField")),
              nullptr);
    askReport();
    walk.picturesAt(QStringLiteral("report-dialog"), QSize(600, 800));
    ASSERT_TRUE(walk.press(QStringLiteral("reportSend")));
    ASSERT_TRUE(kit.backend().waitForRequests("POST", "/rest/v1/rpc/report_message", 1));
    EXPECT_EQ(kit.backend()
                  .lastRequestTo("POST", "/rest/v1/rpc/report_message")
                  .json()
                  .toObject()
                  .value("why")
                  .toString(),
              QStringLiteral("spam"));
    walk.awaitPopupsClosed();
    walk.back();
    kit.resize(QSize(1280, 720));

    // The direct conversation with Bahar.
    ASSERT_TRUE(walk.press(QStringLiteral("conversationTile:dm:bahar")));
    ASSERT_NE(walk.textShown(QStringLiteral("Notları atar mısın?")), nullptr);
    walk.pictures(QStringLiteral("messages-direct"));

    // A new message to Bora, found by name.
    ASSERT_TRUE(walk.press(QStringLiteral("newMessageButton")));
    ASSERT_NE(walk.waitShown(QStringLiteral("userSearchField")), nullptr);
    walk.fill(QStringLiteral("userSearchField"), QStringLiteral("bor"));
    ASSERT_NE(walk.waitShown(QStringLiteral("userResult:bora")), nullptr);
    walk.pictures(QStringLiteral("new-message-dialog"));
    ASSERT_TRUE(walk.press(QStringLiteral("userResult:bora")));
    walk.awaitPopupsClosed();
    EXPECT_TRUE(kit.waitFor([&] {
        return walk.shown(QStringLiteral("threadTitle")) &&
               walk.shown(QStringLiteral("threadTitle"))->property("text").toString() ==
                   QStringLiteral("Bora Kaya");
    }));
    // The pick is final once the dialog is gone: narrowed before, it would still
    // open as a page of its own.
    EXPECT_TRUE(kit.waitFor([&] {
        return kit.window()
            .contentItem()
            ->findChildren<QObject*>(QStringLiteral("newMessageDialog"))
            .isEmpty();
    }));

    // Narrow: the list alone; a conversation is a page with its own way back.
    kit.resize(QSize(600, 800));
    ASSERT_NE(walk.openPage(QStringLiteral("conversationTile:room:genel"), QStringLiteral("threadPage"),
                            QStringLiteral("composerField")),
              nullptr);
    walk.pictures(QStringLiteral("messages-thread-page"), [&] { kit.resize(QSize(600, 800)); });
    kit.resize(QSize(600, 800));
    walk.back();
    EXPECT_NE(walk.waitShown(QStringLiteral("conversationTile:dm:bahar")), nullptr);
    walk.pictures(QStringLiteral("messages-list-narrow"), [&] { kit.resize(QSize(600, 800)); });
}

// An admin: settings → "Yönetim paneli" → each of its eight tabs with its
// own rows, at both sizes; back returns to the settings.
TEST(WholeAppWalk, AdminPanelAndItsEightTabs) {
    ScreenKit kit;
    kit.setMotion(false);
    const auto at = [](int day) {
        return QDateTime(QDate(2026, 11, day), QTime(9, 5)).toUTC().toString(Qt::ISODate);
    };
    const QString adminId = kit.signIn(QStringLiteral("yonetici"), {{"is_admin", true}});
    test::AdminFake fake;
    fake.addProfile(adminId, QStringLiteral("yonetici"), QStringLiteral("Deniz"), QStringLiteral("Yılmaz"),
                    QStringLiteral("Bilgisayar Mühendisliği"), true);
    fake.addProfile(QStringLiteral("u1"), QStringLiteral("ayse.k"), QStringLiteral("Ayşe"),
                    QStringLiteral("Kara"), QStringLiteral("Makine Mühendisliği"));
    fake.addProfile(QStringLiteral("u2"), QStringLiteral("veli"), QStringLiteral("Veli"),
                    QStringLiteral("Can"));
    fake.state().suspended.insert(QStringLiteral("u2"));
    fake.addRequest(1, QStringLiteral("u1"), QStringLiteral("ayse@example.com"), at(9));
    fake.state().stats =
        QJsonObject{{"users", 1204},
                    {"suspended", 3},
                    {"bugs_open", 12},
                    {"reports_open", 2},
                    {"messages", 5310},
                    {"by_dept", QJsonArray{QJsonObject{{"department", "Bilgisayar Mühendisliği"}, {"n", 640}},
                                           QJsonObject{{"department", "Makine Mühendisliği"}, {"n", 320}}}}};
    test::FakeBackend& b = kit.backend();
    fake.install(b);
    const QJsonArray announcements{QJsonObject{{"id", 3},
                                               {"title", "Final haftası kütüphane 24 saat açık"},
                                               {"body", "12–26 Ocak arasında merkez kütüphane gece de açık."},
                                               {"active", true},
                                               {"created_at", at(9)}}};
    const QJsonArray bugs{QJsonObject{{"id", 7},
                                      {"user_id", "u1"},
                                      {"title", "GNO sayfasında ders silinmiyor"},
                                      {"body", "Sayfayı yenileyince silinen ders geri geliyor."},
                                      {"app_version", "1.0.10 (windows)"},
                                      {"status", "open"},
                                      {"admin_note", QJsonValue::Null},
                                      {"created_at", at(8)}}};
    const QJsonArray complaints{QJsonObject{{"id", 3},
                                            {"message_id", 88},
                                            {"reporter", "u1"},
                                            {"sender", "u2"},
                                            {"room", "genel"},
                                            {"snapshot", "Reklam linki: http://x"},
                                            {"reason", "spam"},
                                            {"status", "open"},
                                            {"created_at", at(8)}}};
    const QJsonArray releases{QJsonObject{{"id", 3},
                                          {"version", "1.0.11"},
                                          {"url", "https://example.com/Zelvora.exe"},
                                          {"sha256", QString(64, 'a')},
                                          {"notes", "Takvim düzeltmesi ve daha hızlı açılış."},
                                          {"mandatory", false},
                                          {"active", true},
                                          {"channel", "windows"},
                                          {"created_at", at(9)}}};
    const QJsonArray audit{QJsonObject{{"id", 2},
                                       {"actor_name", "yonetici"},
                                       {"action", "set_suspended"},
                                       {"target", "veli"},
                                       {"detail", "true"},
                                       {"created_at", at(8)}}};
    b.route("GET", "/rest/v1/announcements",
            [announcements](const RecordedRequest&) { return FakeReply::json(announcements); });
    b.route("GET", "/rest/v1/bug_reports", [bugs](const RecordedRequest&) { return FakeReply::json(bugs); });
    b.route("GET", "/rest/v1/message_reports",
            [complaints](const RecordedRequest&) { return FakeReply::json(complaints); });
    b.route("GET", "/rest/v1/app_releases",
            [releases](const RecordedRequest&) { return FakeReply::json(releases); });
    b.route("GET", "/rest/v1/audit_log", [audit](const RecordedRequest&) { return FakeReply::json(audit); });
    test::ChatServer chat;
    chat.installMessages(b);
    Walk walk(kit);
    walk.start();

    walk.section(kSettings);
    ASSERT_NE(walk.settingsPage(), nullptr);
    QQuickItem* panel = walk.openPage(QStringLiteral("adminEntry"), QStringLiteral("adminPanel"),
                                      QStringLiteral("adminTabBar"));
    ASSERT_NE(panel, nullptr);
    struct Tab {
        const char* key;
        const char* picture;
    };
    const Tab tabs[] = {{"overviewTile:users", "admin-overview"},
                        {"userRow:ayse.k", "admin-users"},
                        {"requestCard:1", "admin-password-requests"},
                        {"announcement3", "admin-announcements"},
                        {"bugReport7", "admin-bug-reports"},
                        {"complaint3", "admin-complaints"},
                        {"release3", "admin-releases"},
                        {"auditRow0", "admin-audit-log"}};
    // Until the body has slid to the tab, it shows part of its neighbour.
    const auto slidIn = [&](int index) {
        QQuickItem* page = walk.shown(QStringLiteral("adminTabPage") + QString::number(index), panel);
        return page && qAbs(page->mapToScene(QPointF()).x()) < 0.5;
    };
    // The tab lies inside the bar's view, not scrolled away under its edges.
    QQuickItem* tabBar = walk.shown(QStringLiteral("adminTabBar"), panel);
    ASSERT_NE(tabBar, nullptr);
    const auto tabInBar = [&](int index) {
        QQuickItem* tab = walk.shown(QStringLiteral("adminTab") + QString::number(index), panel);
        if (tab == nullptr)
            return false;
        const QRectF box = tab->mapRectToScene(QRectF(0, 0, tab->width(), tab->height()));
        const QRectF view = tabBar->mapRectToScene(QRectF(0, 0, tabBar->width(), tabBar->height()));
        return box.left() >= view.left() - 0.5 && box.right() <= view.right() + 0.5;
    };
    // The users tab's dialogs: a user's badges with a new one typed, and the
    // temporary password (an input dialog) with its proposed password.
    const auto userDialogs = [&] {
        QQuickItem* ayse = walk.waitShown(QStringLiteral("userRow:ayse.k"), panel);
        ASSERT_NE(ayse, nullptr);
        ASSERT_TRUE(walk.press(QStringLiteral("userMenuButton"), ayse));
        ASSERT_TRUE(walk.press(QStringLiteral("userMenu:badges")));
        walk.fill(QStringLiteral("newBadgeField"), QStringLiteral("Destekçi"));
        EXPECT_TRUE(walk.themedAccent(QStringLiteral("newBadgeField")));
        walk.pictures(QStringLiteral("admin-badge-editor"));
        ASSERT_TRUE(walk.press(QStringLiteral("badgeCancel")));
        walk.awaitPopupsClosed();
        ASSERT_TRUE(walk.press(QStringLiteral("userMenuButton"), ayse));
        ASSERT_TRUE(walk.press(QStringLiteral("userMenu:password")));
        ASSERT_NE(walk.waitShown(QStringLiteral("inputField0")), nullptr);
        EXPECT_TRUE(walk.labelFloats(QStringLiteral("inputField0")));
        walk.pictures(QStringLiteral("admin-password-dialog"));
        ASSERT_TRUE(walk.press(QStringLiteral("inputDialogCancel")));
        walk.awaitPopupsClosed();
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(tabs[i].picture);
        const QString tab = QStringLiteral("adminTab") + QString::number(i);
        ASSERT_TRUE(walk.press(tab, panel));
        ASSERT_TRUE(kit.waitFor([&] { return panel->property("currentIndex").toInt() == i && slidIn(i); }));
        EXPECT_NE(walk.waitShown(QString::fromLatin1(tabs[i].key), panel), nullptr);
        EXPECT_EQ(walk.shown(QStringLiteral("sectionError"), panel), nullptr);
        walk.pictures(QString::fromLatin1(tabs[i].picture), [&] {
            // A narrow window scrolls the tab bar to keep the selected tab in
            // view; the body stays on the tab.
            EXPECT_TRUE(kit.waitFor([&] { return tabInBar(i); }))
                << "the selected tab is off-screen at " << kit.window().width() << " wide";
            kit.waitFor([&] { return slidIn(i); });
            walk.waitShown(QString::fromLatin1(tabs[i].key), panel);
        });
        if (i == 1)
            userDialogs();
    }
    walk.back();
    EXPECT_NE(walk.waitShown(QStringLiteral("adminEntry")), nullptr);
    EXPECT_EQ(walk.shell->property("shown").toInt(), kSettings);

    // Narrow and signed in, the top bar's account button opens the settings
    // page with the account card and the admin entry; its back returns.
    kit.resize(QSize(600, 800));
    walk.section(kHome);
    ASSERT_TRUE(walk.press(QStringLiteral("barAccount")));
    ASSERT_TRUE(kit.waitFor([&] { return walk.shell->property("settingsPageOpen").toBool(); }));
    QQuickItem* settings = walk.settingsPage();
    ASSERT_NE(settings, nullptr);
    EXPECT_NE(walk.waitShown(QStringLiteral("accountCard"), settings), nullptr);
    EXPECT_NE(walk.waitShown(QStringLiteral("adminEntry"), settings), nullptr);
    ASSERT_TRUE(walk.press(QStringLiteral("settingsBack")));
    EXPECT_TRUE(kit.waitFor([&] { return !walk.shell->property("settingsPageOpen").toBool(); }));
    EXPECT_EQ(walk.shell->property("shown").toInt(), kHome);
}

// With the fake portal: the connect dialog from the timetable's sync button,
// the timetable and the exam results it fills, the OİS inbox and one message
// from the tools, and the academic calendar (its rows already fetched today).
TEST(WholeAppWalk, UserPortalConnectTimetableResultsInboxAndCalendar) {
    ScreenKit::Options options;
    options.portal = true;
    ScreenKit kit(options);
    kit.setMotion(false);
    test::FakePortal& portal = *kit.portal();
    const QByteArray png = captchaPng();
    portal.route(QStringLiteral("/captcha/image"),
                 [png](const test::SeenRequest&, QHttpServerResponder& out) {
                     test::FakeHttpsServer::answer(out, 200, png, {}, "image/png");
                 });
    portal.setMessagePages(
        {QJsonArray{test::messageRow(5, QStringLiteral("BIL101 vize tarihi değişti"), QStringLiteral("0")),
                    test::messageRow(6, QStringLiteral("Ödev teslimi: 2. proje")),
                    test::messageRow(7, QStringLiteral("Kulüp etkinliği"))}},
        1);
    // The portal's sections are open to admins while the flag is off.
    kit.signIn(QStringLiteral("ali"), {{"is_admin", true}});
    test::ChatServer chat;
    chat.installMessages(kit.backend());
    Walk walk(kit);
    walk.start();
    OisController& ois = *kit.objects().ois;
    const QDate today = QDate::currentDate();
    const auto day = [&](int days) { return today.addDays(days).toString(QStringLiteral("dd.MM.yyyy")); };
    ois.restore(QJsonObject{{"calendar", QJsonArray{QJsonArray{"Ara Sınavlar", day(-30) + " - " + day(-24)},
                                                    QJsonArray{"Final Sınavları", day(20) + " - " + day(32)},
                                                    QJsonArray{"Yarıyıl Tatili", day(40)}}},
                            {"calendarAt", QDateTime::currentDateTime().toString(Qt::ISODate)}});
    ois.notify();

    // The timetable asks to connect; its sync button opens the dialog.
    walk.section(kSchedule);
    ASSERT_NE(walk.waitShown(QStringLiteral("timetableEmpty"), walk.sectionPage()), nullptr);
    walk.pictures(QStringLiteral("timetable-not-connected"));
    ASSERT_TRUE(walk.press(QStringLiteral("oisSyncButton")));
    ASSERT_NE(walk.waitShown(QStringLiteral("captchaImage"), nullptr, 10000), nullptr);
    auto* model = kit.window().findChild<OisConnectModel*>(QStringLiteral("oisConnectModel"));
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(kit.waitFor([&] { return !model->loadingCaptcha(); }));
    walk.fill(QStringLiteral("oisNumberField"), QStringLiteral("2021"));
    walk.fill(QStringLiteral("oisPasswordField"), QStringLiteral("gizli"));
    walk.fill(QStringLiteral("oisWordField"), QStringLiteral("dogru"));
    EXPECT_EQ(walk.shown(QStringLiteral("oisConnectError")), nullptr);
    EXPECT_TRUE(walk.themedAccent(QStringLiteral("oisWordField")));
    for (const char* field : {"oisNumberField", "oisPasswordField", "oisWordField"})
        EXPECT_TRUE(walk.labelFloats(QString::fromLatin1(field))) << field;
    // The captcha's spinner (hidden now that the picture is in) takes the palette's primary too.
    QQuickItem* spinner = kit.findAnywhere(QStringLiteral("captchaProgress"));
    ASSERT_NE(spinner, nullptr);
    QQmlExpression spinnerAccent(qmlContext(spinner), spinner,
                                 QStringLiteral("Qt.colorEqual(Material.accent, Style.colors.primary)"));
    EXPECT_TRUE(spinnerAccent.evaluate().toBool()) << "the captcha spinner draws in the stock accent";
    walk.pictures(QStringLiteral("ois-connect-dialog"));
    ASSERT_TRUE(walk.press(QStringLiteral("oisConnectSubmit")));
    ASSERT_TRUE(kit.waitFor([&] { return ois.connected() && !ois.busy() && ois.schedule(); }))
        << ois.errorText().toStdString();
    walk.awaitPopupsClosed();

    // The week the sync brought.
    EXPECT_TRUE(kit.waitFor([&] { return walk.shown(QStringLiteral("timetableEmpty")) == nullptr; }));
    walk.pictures(QStringLiteral("timetable"));

    // The exam results.
    walk.section(kExams);
    ASSERT_NE(walk.waitShown(QStringLiteral("resultChip"), walk.sectionPage()), nullptr);
    EXPECT_EQ(walk.shown(QStringLiteral("examsEmpty")), nullptr);
    walk.pictures(QStringLiteral("exam-results"));
    // Its "Akademik takvim" button opens the calendar; back returns to the results.
    ASSERT_NE(walk.openPage(QStringLiteral("openCalendar"), QStringLiteral("academicCalendarPage"),
                            QStringLiteral("calendarNext")),
              nullptr);
    walk.back();
    EXPECT_NE(walk.waitShown(QStringLiteral("resultChip"), walk.sectionPage()), nullptr);
    EXPECT_EQ(walk.shell->property("shown").toInt(), kExams);

    // The OİS inbox from its tile, then one message and back.
    walk.section(kTools);
    ASSERT_NE(
        walk.openPage(QStringLiteral("tool4"), QStringLiteral("oisInboxScreen"), QStringLiteral("inboxRow5")),
        nullptr);
    EXPECT_EQ(walk.shown(QStringLiteral("inboxError")), nullptr);
    walk.pictures(QStringLiteral("ois-inbox"));
    ASSERT_NE(walk.openPage(QStringLiteral("inboxRow5"), QStringLiteral("oisMessageScreen"),
                            QStringLiteral("messageBody")),
              nullptr);
    EXPECT_EQ(walk.shown(QStringLiteral("messageError")), nullptr);
    walk.pictures(QStringLiteral("ois-message"));
    walk.back();
    EXPECT_NE(walk.waitShown(QStringLiteral("inboxRow5")), nullptr);
    walk.back();
    EXPECT_NE(walk.waitShown(QStringLiteral("toolTiles")), nullptr);

    // The academic calendar from its tile: the next row stands out.
    ASSERT_NE(walk.openPage(QStringLiteral("tool3"), QStringLiteral("academicCalendarPage"),
                            QStringLiteral("calendarNext")),
              nullptr);
    EXPECT_EQ(walk.shown(QStringLiteral("calendarError")), nullptr);
    walk.pictures(QStringLiteral("academic-calendar"));
    walk.back();
    EXPECT_NE(walk.waitShown(QStringLiteral("toolTiles")), nullptr);
}

// A newer release on the server: the banner on the home page and in the
// settings; "Sonra" puts it away on both.
TEST(WholeAppWalk, UpdateBannerOnHomeAndSettings) {
    ScreenKit kit;
    kit.setMotion(false);
    kit.backend().route(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/latest_release_for"),
                        [](const RecordedRequest&) {
                            return FakeReply::json(
                                QJsonObject{{"version", "1.0.11"},
                                            {"url", "https://localhost:9/Zelvora.exe"},
                                            {"sha256", QString(64, QLatin1Char('a'))},
                                            {"notes", "Yeni: takvim ve hata düzeltmeleri."},
                                            {"mandatory", false}});
                        });
    // The start-up check ran with the kit, before the release was served:
    // the application checks again as it does at start.
    UpdateController& updates = *kit.root().updateController();
    ASSERT_TRUE(kit.backend().waitForRequests("POST", "/rest/v1/rpc/latest_release_for", 1));
    ASSERT_TRUE(kit.waitFor([&] { return !updates.checking(); }));
    Walk walk(kit);
    walk.start();
    updates.startCheck();
    QQuickItem* title = walk.waitShown(QStringLiteral("updateTitle"), walk.sectionPage());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(walk.shown(QStringLiteral("updateStatus"))->property("text").toString(),
              QStringLiteral("Yeni: takvim ve hata düzeltmeleri."));
    EXPECT_NE(walk.shown(QStringLiteral("updateMain")), nullptr);
    walk.pictures(QStringLiteral("update-banner-home"),
                  [&] { walk.waitShown(QStringLiteral("updateTitle"), walk.sectionPage()); });
    walk.showSettings();
    ASSERT_NE(walk.waitShown(QStringLiteral("updateTitle"), walk.settingsPage()), nullptr);
    walk.settingsPictures(QStringLiteral("update-banner-settings"), QStringLiteral("updateTitle"));

    // "Sonra": gone here and at home.
    ASSERT_TRUE(walk.press(QStringLiteral("updateLater"), walk.settingsPage()));
    EXPECT_TRUE(kit.waitFor([&] { return updates.dismissed(); }));
    // The banner takes no room any more (no card left, no gap).
    const auto collapsed = [&] {
        for (QQuickItem* banner : itemsNamed(kit.window().contentItem(), QStringLiteral("updateBanner")))
            if (banner->height() > 0)
                return false;
        return walk.shown(QStringLiteral("updateTitle")) == nullptr;
    };
    EXPECT_TRUE(kit.waitFor(collapsed));
    walk.section(kHome);
    ASSERT_NE(walk.waitShown(QStringLiteral("greetingCard")), nullptr);
    EXPECT_TRUE(collapsed());
}

} // namespace
} // namespace zv
