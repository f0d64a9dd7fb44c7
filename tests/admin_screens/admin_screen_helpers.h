#pragma once

// What the console's screen tests share: an admin signed in over the
// in-memory admin backend, and lookups of visible items by name.
#include "admin_fake.h"
#include "support/screen/screen_kit.h"

#include <QQuickItem>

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
        if (page && tab != 0) {
            kit.click(QStringLiteral("adminTab%1").arg(tab));
            // Until the body has slid to the tab, clicks would land elsewhere.
            kit.waitFor([&] {
                QQuickItem* shownTab = kit.findAnywhere(QStringLiteral("adminTabPage%1").arg(tab));
                return page->property("currentIndex").toInt() == tab && shownTab &&
                       qFuzzyIsNull(shownTab->mapToScene(QPointF()).x());
            });
        }
        return page;
    }
    // Waits until no popup, dialog or its dim layer is on the overlay (a
    // closing popup still takes the clicks).
    bool waitNoPopups(int ms = 5000) {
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
        QList<QQuickItem*> queue{under ? under : kit.window().contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            if (item->objectName() == name && item->isVisible())
                return item;
            queue += item->childItems();
        }
        return nullptr;
    }
    bool waitShown(const QString& name, int ms = 5000) {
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

    ScreenKit kit;
    AdminFake fake;
    QString adminId;
};

} // namespace zv::test
