/*
 * Starts the complete application over fakes, shows it in a real window and checks navigation, the
 * reaction to settings, the narrow layout, pictures and the Turkish locale. The Application
 * constructor runs the start-up in a fixed order: style and locale, start-up objects, root, then
 * the component in two steps around its placement in the window. Tests then find items by object
 * name, change settings through the objects and wait briefly for the bindings to follow. For the
 * pictures, settled tells when the entrances have ended.
 */
#include "startup_fixture.h"

#include "core/settings/settings_controller.h"
#include "core/theme/motion.h"
#include "core/theme/theme.h"
#include "shell/frame/system_appearance.h"
#include "support/run_task.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "shell/frame/qml_modules.h"

namespace zv {
namespace {

// The whole application as the engine shows it: start-up over the fakes,
// the root, then Main.qml in a window.
struct Application {
    // The order of the members matters, since they are destroyed from last to first: the QML item
    // goes before the root, the engine and the objects that its bindings read.
    test::StartupFixture startup;
    std::unique_ptr<AppObjects> objects;
    SystemAppearance appearance;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<AppRoot> root;
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<QQuickItem> item;

    explicit Application(QSize size) {
        // A static initialiser runs once per process, however many applications the tests build.
        // It comes before the first QML is loaded here, because a controls style can no longer be
        // chosen after that.
        static const bool styled = [] {
            Theme::useMaterialStyle();
            installTurkishLocale();
            return true;
        }();
        (void)styled;
        engine.addImportPath(QStringLiteral("qrc:/"));
        objects = test::runTask(prepareApplication(startup.platform()));
        // The root receives the address of appearance, which is declared earlier and therefore
        // outlives it.
        root = std::make_unique<AppRoot>(objects->services(), &appearance);
        root->build(&engine);
        component.reset(createApplicationComponent(&engine));
        // Creation is split so that the item gets its parent and size before completeCreate.
        // Completion handlers then see the real size and not 0 by 0, which would count as narrow.
        QObject* object = component->beginCreate(engine.rootContext());
        item.reset(qobject_cast<QQuickItem*>(object));
        if (!item) {
            ADD_FAILURE() << component->errorString().toStdString();
            // An object that is not an item was never taken over by the pointer, so it is deleted
            // by hand; for null this does nothing.
            delete object;
            return;
        }
        item->setParentItem(window.contentItem());
        window.resize(size);
        item->setSize(size);
        component->completeCreate();
        window.show();
        QTest::qWait(50);
    }
    template <typename T = QQuickItem> T* find(const QString& name) { return item->findChild<T*>(name); }
};

TEST(ApplicationQml, LoadsTheShellAndQuits) {
    Application app(QSize(1280, 720));
    // A constructor cannot return a failure, so each test checks the item before it uses find,
    // which reads through it.
    ASSERT_TRUE(app.item);
    EXPECT_EQ(app.window.title(), QStringLiteral("Zelvora"));
    QQuickItem* shell = app.find(QStringLiteral("navShell"));
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->property("wide").toBool());
    const QVariantMap status = shell->property("coreStatus").toMap();
    EXPECT_TRUE(status.value(QStringLiteral("ok")).toBool()) << status.value("text").toString().toStdString();

    // Every section is reachable; a settings change keeps the current one.
    for (int section = 0; section < 7; ++section) {
        QMetaObject::invokeMethod(shell, "select", Q_ARG(QVariant, section));
        QTest::qWait(10);
        EXPECT_EQ(shell->property("current").toInt(), section);
    }
    QMetaObject::invokeMethod(shell, "select", Q_ARG(QVariant, 3));
    app.objects->settings->setTheme(QStringLiteral("midnight"));
    app.objects->settings->setTextSize(TextSize::Large);
    QTest::qWait(20);
    // The same pointer as before: the settings reach the existing shell through bindings instead
    // of building a new one.
    EXPECT_EQ(app.find(QStringLiteral("navShell")), shell);
    EXPECT_EQ(shell->property("current").toInt(), 3);
    EXPECT_EQ(Theme::of(&app.engine)->paletteId(), QStringLiteral("midnight"));

    // Narrow: the bottom bar instead of the rail.
    app.window.resize(600, 800);
    // Nothing ties the item to the window's size here, so both are resized, as in the constructor.
    app.item->setSize(QSizeF(600, 800));
    QTest::qWait(20);
    EXPECT_FALSE(shell->property("wide").toBool());

    app.window.close();
    // Deleted while the window, root and engine are all still alive.
    app.item.reset();
}

// Whether every entrance below root has run to its end (FadeSlideIn's
// `finished`), and the item that names the screen stands fully drawn.
bool settled(QQuickItem* root, const QString& key) {
    QQuickItem* keyItem = nullptr;
    QList<QQuickItem*> queue{root};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        // Skips the whole subtree, so an entrance on a hidden page cannot hold up the result.
        if (!item->isVisible())
            continue;
        // Both properties are required, since another type could have a `finished` of its own.
        if (item->metaObject()->indexOfProperty("finished") >= 0 &&
            item->metaObject()->indexOfProperty("progress") >= 0 && !item->property("finished").toBool())
            return false;
        if (item->objectName() == key)
            keyItem = item;
        queue += item->childItems();
    }
    // A screen that has not loaded yet has no running entrance either; without this it would pass
    // as settled.
    if (keyItem == nullptr)
        return false;
    // Opacity multiplies down the tree, so a single faded ancestor is enough to make the item look
    // faded.
    for (QQuickItem* p = keyItem; p; p = p->parentItem())
        if (p->opacity() < 1.0)
            return false;
    return true;
}

TEST(ApplicationQml, Pictures) {
    struct Shot {
        QSize size;
        const char* theme;
        bool systemDark;
    };
    const Shot shots[] = {{{1280, 720}, "system", false},
                          {{1280, 720}, "system", true},
                          {{600, 800}, "ocean", false},
                          {{600, 800}, "midnight", false}};
    const QString folder = QStringLiteral(ZV_TEST_OUTPUT_DIR "/pictures");
    QDir().mkpath(folder);
    for (const Shot& s : shots) {
        Application app(s.size);
        ASSERT_TRUE(app.item);
        Motion::of(&app.engine)->setAnimationsEnabled(false);
        app.appearance.setDark(s.systemDark);
        app.objects->settings->setTheme(QString::fromLatin1(s.theme));
        app.objects->settings->setAnimations(false);
        // Ends a palette change that the calls above may have begun, so the picture has the final
        // colours.
        Theme::of(&app.engine)->finishTransition();
        // The home page's entrances have ended: the picture shows it settled.
        EXPECT_TRUE(test::waitUntil([&] { return settled(app.item.get(), QStringLiteral("greetingCard")); }))
            << s.theme;
        QTest::qWait(50);
        const QImage picture = app.window.grabWindow();
        ASSERT_FALSE(picture.isNull());
        // The grabbed image is in device pixels: at a ratio of 2 it is 2560 by 1440 for a window
        // of 1280 by 720.
        EXPECT_EQ(picture.size() / picture.devicePixelRatio(), s.size);
        // The suffix keeps the two system shots of equal size apart, such as
        // app-system-1280x720.png and app-system-dark-1280x720.png.
        const QString name = QStringLiteral("%1/app-%2%3-%4x%5.png")
                                 .arg(folder, QString::fromLatin1(s.theme), s.systemDark ? "-dark" : "")
                                 .arg(s.size.width())
                                 .arg(s.size.height());
        EXPECT_TRUE(picture.save(name)) << name.toStdString();
    }
}

} // namespace
} // namespace zv

namespace zv {
namespace {

TEST(TurkishLocale, DefaultLocaleAndQtsOwnControlTexts) {
    // Application calls this as well, so it can run a second time in one process.
    installTurkishLocale();
    EXPECT_EQ(QLocale().name(), QStringLiteral("tr_TR"));
    // The text comes from Qt's own catalogue, so this shows that its translations are loaded and
    // not just that the locale is set.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("İptal"));
}

} // namespace
} // namespace zv
