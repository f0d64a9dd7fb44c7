#pragma once

// What the console's screen tests share: an admin signed in over the
// in-memory admin backend, and lookups of visible items by name.
#include "admin_fake.h"
#include "support/screen/screen_kit.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace zv::test {

class AdminScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        adminId = kit.signIn(QStringLiteral("yonetici"), {{"is_admin", true}});
        fake.addProfile(adminId, QStringLiteral("yonetici"), QStringLiteral("Deniz"),
                        QStringLiteral("Yılmaz"), QStringLiteral("Bilgisayar Mühendisliği"), true,
                        adminBadges());
        fake.install(kit.backend());
        kit.setMotion(false);
    }
    virtual QStringList adminBadges() const { return {}; }

    QQuickItem* openConsole(int tab = 0) {
        QQuickItem* page = kit.load(QStringLiteral("Zelvora/Admin/AdminPanelScreen.qml"));
        if (page && tab != 0)
            switchTo(page, tab);
        return page;
    }
    // Taps the tab and waits until the body has slid to it.
    void switchTo(QQuickItem* page, int tab) {
        kit.click(QStringLiteral("adminTab%1").arg(tab));
        // Until the body has slid to the tab, clicks would land elsewhere.
        kit.waitFor([&] {
            QQuickItem* shownTab = kit.findAnywhere(QStringLiteral("adminTabPage%1").arg(tab));
            return page->property("currentIndex").toInt() == tab && shownTab &&
                   qFuzzyIsNull(shownTab->mapToScene(QPointF()).x());
        });
    }
    // Waits until no popup, dialog or its dim layer is on the overlay (a
    // closing popup still takes the clicks).
    bool waitNoPopups(int ms = int(kWaitLimit.count())) {
        return kit.waitFor(
            [&] {
                for (QQuickItem* child : kit.window().contentItem()->childItems())
                    if (QByteArray(child->metaObject()->className()).contains("Overlay"))
                        for (QQuickItem* popup : child->childItems())
                            if (popup->isVisible())
                                return false;
                return true;
            },
            ms);
    }
    // The first visible item of that name (rows and menus repeat names).
    QQuickItem* shown(const QString& name, QQuickItem* under = nullptr) {
        return ScreenKit::findVisibleIn(under ? under : kit.window().contentItem(), name);
    }
    bool waitShown(const QString& name, int ms = int(kWaitLimit.count())) {
        return kit.waitFor([&] { return shown(name) != nullptr; }, ms);
    }
    bool clickShown(const QString& name, QQuickItem* under = nullptr) {
        QQuickItem* item = shown(name, under);
        return item && kit.click(item);
    }
    QString textOf(const QString& name, QQuickItem* under = nullptr) {
        QQuickItem* item = shown(name, under);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    QString snack() {
        QObject* bar = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("SnackBar"));
        return bar && bar->property("shown").toBool() ? bar->property("text").toString() : QString();
    }
    void hideSnack() {
        QObject* bar = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("SnackBar"));
        QMetaObject::invokeMethod(bar, "hide");
    }
    int calls(const QString& method, const QString& path) {
        return int(kit.backend().requestsTo(method, path).size());
    }
    int rpcCalls(const QString& name) {
        return calls(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/") + name);
    }
    QJsonObject lastRpc(const QString& name) {
        return kit.backend()
            .lastRequestTo(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/") + name)
            .json()
            .toObject();
    }
    // Opens a dialog's button once it is shown and settled.
    bool press(const QString& button) {
        if (!waitShown(button))
            return false;
        kit.settle(250);
        return clickShown(button);
    }

    // The users tab's rows and their actions menus.
    QQuickItem* row(const QString& username) { return shown(QStringLiteral("userRow:") + username); }
    // The row's actions menu (a popup: found as an object of the row).
    QObject* menuOf(const QString& username) {
        QQuickItem* r = row(username);
        return r ? r->findChild<QObject*>(QStringLiteral("userMenu")) : nullptr;
    }
    QQuickItem* menuEntry(const QString& username, const QString& key) {
        QObject* menu = menuOf(username);
        const int n = menu ? menu->property("count").toInt() : 0;
        for (int i = 0; i < n; ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            if (item && item->objectName() == QStringLiteral("userMenu:") + key)
                return item;
        }
        return nullptr;
    }
    bool openMenu(const QString& username) {
        // The pointer leaves the button it last pressed, so its tooltip
        // (a popup too) goes away.
        QTest::mouseMove(&kit.window(), QPoint(2, 2));
        if (!waitNoPopups() || !kit.waitFor([&] { return row(username) != nullptr; }))
            return false;
        QQuickItem* button = shown(QStringLiteral("userMenuButton"), row(username));
        if (!button)
            return false;
        kit.hover(button);
        kit.settle(50);
        if (!kit.click(button))
            return false;
        return kit.waitFor([&] { return menuOf(username) && menuOf(username)->property("opened").toBool(); });
    }
    bool chooseMenu(const QString& username, const QString& key) {
        if (!openMenu(username))
            return false;
        QQuickItem* entry = menuEntry(username, key);
        return entry && kit.click(entry);
    }
    QStringList menuKeys(const QString& username) {
        QStringList out;
        for (const char* k : {"suspend", "admin", "badges", "password", "delete"})
            if (menuEntry(username, k))
                out << k;
        return out;
    }
    void closeMenu(const QString& username) {
        QMetaObject::invokeMethod(menuOf(username), "close");
        waitNoPopups();
    }

    ScreenKit kit;
    AdminFake fake;
    QString adminId;
};

} // namespace zv::test
