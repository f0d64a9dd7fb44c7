#pragma once

#include "platform/prefs/memory_preferences_store.h"
#include "shell/frame/app_root.h"
#include "shell/frame/startup.h"
#include "shell/frame/system_appearance.h"
#include "storage/zlv_core_binding.h"
#include "support/backend/fake_backend.h"
#include "support/memory_secure_store.h"
#include "support/portal/fake_exam_service.h"
#include "support/portal/fake_portal.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QAccessible>
#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zv::test {

// One item of the window's accessibility tree (the tree at-spi exports), as
// a screen reader meets it.
struct AccessibleControl {
    QPointer<QQuickItem> item;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QAccessible::State state;
    // The item's objectName, else "<type> in <nearest named ancestor>".
    QString where;
    // Button, check box, radio button, combo box, menu item, tab, link or a
    // clickable list item.
    bool pressable = false;
    // A text field or text area.
    bool field = false;
};

// One screen, or the whole application, over the real start-up objects and
// scopes: in-memory preferences, a real SecureBox over an in-memory secure
// store, the loopback fake backend and the fake portal over TLS. A real
// Qt Quick window of a chosen size and palette; clicks and keys go through
// QTest, pictures land in build/pictures.
//
//   ScreenKit kit;
//   kit.signIn();                                  // optional
//   QQuickItem* page = kit.load("Zelvora/Shell/HomePage.qml");
//   kit.click("homeMessagesCard");
//   kit.pictures("home");                           // 2 sizes x light/dark
class ScreenKit {
public:
    struct Options {
        QSize size{1280, 720};
        QString theme = QStringLiteral("indigo");
        // Preference values present before start-up (plain text).
        QVariantMap preferences;
        // Start the portal fake and the exam-timetable fake and point the
        // portal controller's clients at them.
        bool portal = false;
        // The build's default: no backend address and no key.
        bool noBackend = false;
        // The backend requests' time-out, for the tests of one; else the fake's long one.
        std::optional<std::chrono::milliseconds> requestTimeout;
        // Entries of the OS secure store before start-up (a malformed
        // master-key entry: the box starts without a key).
        QHash<QString, QString> secureStore;
    };

    ScreenKit();
    explicit ScreenKit(Options options);
    // A second application over the same fake backend and the profiles it
    // serves, with its own window, engine and session: two users talking
    // through one server. `other` must outlive this kit.
    ScreenKit(ScreenKit& other, Options options);
    ~ScreenKit();
    ScreenKit(const ScreenKit&) = delete;
    ScreenKit& operator=(const ScreenKit&) = delete;

    FakeBackend& backend() { return *m_backend; }
    // Null unless Options::portal.
    FakePortal* portal() { return m_portal.get(); }
    // Null unless Options::portal; answers 404 until a test gives it JSON.
    FakeExamService* examService() { return m_examService.get(); }
    AppObjects& objects() { return *m_objects; }
    AppRoot& root() { return *m_root; }
    QQmlEngine& engine() { return m_engine; }
    QQuickWindow& window() { return m_window; }
    SystemAppearance& appearance() { return m_appearance; }
    MemoryPreferencesStore& preferences();
    QQuickItem* item() const { return m_item; }

    // Creates a user on the fake backend (with a profiles row) and signs in
    // through the real account service; waits for the profile. Returns the id.
    QString signIn(const QString& username = QStringLiteral("ali"), const QJsonObject& profile = {},
                   const QString& password = QStringLiteral("gizli123"));
    // Answers the profiles row of a user (merged over the defaults) from now on.
    void serveProfile(const QString& userId, const QString& username, const QJsonObject& profile = {});

    // Loads a QML file of the application's resources ("Zelvora/Shell/HomePage.qml")
    // or any URL inside the application's theme (ThemeRoot), filling the window;
    // initial properties are set before completion. Replaces what was loaded
    // before. Null (and a test failure) when it does not load.
    QQuickItem* load(const QString& pathOrUrl, const QVariantMap& properties = {});
    // The whole application component (Main.qml of the root), as the engine shows it.
    QQuickItem* loadApplication();
    // Pushes a page (a QML file of the resources or any URL) over the shell
    // through the navigator, with initial properties; false when it does not compile.
    bool push(const QString& pathOrUrl, const QVariantMap& properties = {});
    // The page on top of the shell's page stack, or null.
    QQuickItem* topPage() const;

    void resize(QSize size);
    // Palette by theme id ("indigo", "midnight", "system", ...), settled at once.
    void setTheme(const QString& themeId);
    // Turns every animation off (pictures) or on.
    void setMotion(bool on);

    template <typename T = QQuickItem> T* find(const QString& objectName) const {
        return m_item ? m_item->findChild<T*>(objectName) : nullptr;
    }
    // Also finds items of popups and dialogs, which hang off the window's overlay.
    QQuickItem* findAnywhere(const QString& objectName) const;
    // The first item of that name at or below root, nearest first (Repeater and
    // Loader children too).
    static QQuickItem* findIn(QQuickItem* root, const QString& objectName);
    // The first visible item of that name below root: rows and menus repeat names.
    static QQuickItem* findVisibleIn(QQuickItem* root, const QString& objectName);
    // Every item of that name at or below root, nearest first.
    static QList<QQuickItem*> findAllIn(QQuickItem* root, const QString& objectName);
    // The entrance (FadeSlideIn) around an item, or null; its "progress" is 1 at rest.
    static QQuickItem* entranceOf(QQuickItem* item);
    // Whether a person sees the item: visible with all its parents, not fully
    // transparent, of some size and at least partly inside the window.
    bool onScreen(QQuickItem* item) const;
    // Scrolls the Flickable around the item so that it sits `above` below the
    // top of the view (as far as the content allows).
    void reveal(QQuickItem* item, double above = 40);

    // A left click in the middle of the item (must be visible); false when not found.
    bool click(QQuickItem* item);
    bool click(const QString& objectName);
    void hover(QQuickItem* item);
    // Turns a mouse wheel over the middle of the item by `notches` clicks
    // (positive: down the page), as a mouse with a notched wheel does.
    void wheel(QQuickItem* item, int notches);
    void type(const QString& text);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Runs the event loop until the condition holds; false after ms (the
    // shared wait limit unless the wait must fail: see waitUntil).
    bool waitFor(const std::function<bool()>& condition, int ms = int(kWaitLimit.count()));
    // Lets pending events, bindings and a frame run.
    void settle(int ms = 50);
    // Gives this kit's window the keyboard (with two kits on screen).
    void activate();

    // The controls and fields of the accessibility tree that a person sees
    // now, in the tree's order (popups last). The tree is complete when Qt's
    // platform bridge is on (a test registered with ENV "ZV_A11Y_BUS=1" runs
    // with one); without it the layer is turned on in-process and a stock
    // control's text stands in for the name the bridge would give it.
    QList<AccessibleControl> accessibleControls();
    // What a screen reader cannot use on the screen now, one line each: a
    // pressable control without a name, a field without its label, and an
    // item that takes clicks but is missing from the accessibility tree.
    QStringList accessibilityFindings(const QString& screen);
    // One test failure per finding; true when there was none.
    bool expectAccessible(const QString& screen);

    // The words a person reads on the screen now (every text item shown and
    // not clipped away) and those of them no item of the accessibility tree
    // carries in its name, description, value or text.
    struct Readability {
        int seen = 0;
        int read = 0;
        // "word (where)", in the screen's order.
        QStringList unread;
        double share() const { return seen == 0 ? 1.0 : double(read) / seen; }
    };
    Readability readability();
    // A test failure, listing the unread words, when fewer than `share` of
    // the words a person sees reach the tree.
    bool expectReadable(const QString& screen, double share = 0.95);
    // The item that has the keyboard focus now, or null.
    QQuickItem* focusedItem() const;

    // A QML singleton of this engine ("Zelvora.Ui", "Navigator"), also one written in QML.
    QObject* singleton(const QString& module, const QString& name);

    // Saves the window as build/pictures/<screen>-<w>x<h>-<theme>.png; returns the path.
    QString picture(const QString& screen);
    // The four pictures of a screen: 1280x720 and 600x800, light and dark
    // palette. prepare runs after each resize and palette change.
    void pictures(const QString& screen, const std::function<void()>& prepare = {});

    static const QString lightTheme;
    static const QString darkTheme;
    static QString picturesDir();

private:
    void start(Options options);
    void quietDefaults();

    TempDir m_dir;
    std::unique_ptr<FakeBackend> m_ownBackend;
    FakeBackend* m_backend = nullptr;
    std::unique_ptr<FakePortal> m_portal;
    std::unique_ptr<FakeExamService> m_examService;
    MemorySecureStore m_secureStore;
    ZlvCore m_core{ZlvCore::defaultLibraryPath()};
    MemoryPreferencesStore* m_preferences = nullptr;
    std::unique_ptr<AppObjects> m_objects;
    SystemAppearance m_appearance;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<AppRoot> m_root;
    QPointer<QQuickItem> m_item;
    // The theme around a screen loaded alone.
    QPointer<QQuickItem> m_themeRoot;
    QString m_theme;
    // Profiles rows the fake backend answers, by user id.
    std::shared_ptr<QHash<QString, QJsonObject>> m_profiles = std::make_shared<QHash<QString, QJsonObject>>();
};

} // namespace zv::test
