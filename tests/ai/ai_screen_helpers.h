#pragma once

#include "support/screen/screen_kit.h"

#include "account/session_controller.h"
#include "support/run_task.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QQuickItem>

#include <optional>

namespace zv::test {

// Holds the result of a task that outlives the statement starting it.
template <typename T> struct Pending {
    std::optional<T> value;
    bool failed = false;
};

template <typename T> QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<Pending<T>> out) {
    try {
        out->value.emplace(co_await std::move(task));
    } catch (...) {
        out->failed = true;
    }
}

// A user on the fake backend with the given metadata, signed in through the kit's session.
inline QString signInWith(ScreenKit& kit, const QString& username, const QJsonObject& metadata) {
    const QString id = kit.backend().addUser(username + QStringLiteral("@zelvora.app"),
                                             QStringLiteral("gizli123"), metadata);
    kit.serveProfile(id, username);
    SessionController* session = kit.objects().session.get();
    runTask(session->signIn(username, QStringLiteral("gizli123")));
    kit.waitFor(
        [session] { return session->isSignedIn() && session->profileLoaded() && !session->loading(); });
    return id;
}

inline QJsonObject consented() {
    return QJsonObject{{QStringLiteral("consent_ai"), true}};
}

inline QObject* navigator(ScreenKit& kit) {
    return kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator"));
}

inline void push(ScreenKit& kit, const QString& page, const QVariantMap& properties = {}) {
    kit.push(page, properties);
}

inline void pop(ScreenKit& kit) {
    QMetaObject::invokeMethod(navigator(kit), "pop");
}

inline int depth(ScreenKit& kit) {
    return navigator(kit)->property("depth").toInt();
}

// The visible item of that name (pages keep hidden copies of some names).
inline QQuickItem* visibleItem(ScreenKit& kit, const QString& name) {
    QQuickItem* item = kit.findAnywhere(name);
    return item && item->isVisible() ? item : nullptr;
}

// Waits for the visible item of that name, with no page transition running.
inline QQuickItem* waitForItem(ScreenKit& kit, const QString& name, int ms = int(test::kWaitLimit.count())) {
    QQuickItem* found = nullptr;
    kit.waitFor(
        [&] {
            found = visibleItem(kit, name);
            QQuickItem* stack = kit.findAnywhere(QStringLiteral("pageStack"));
            return found && !(stack && stack->property("busy").toBool());
        },
        ms);
    if (found)
        kit.settle(50);
    return found;
}

} // namespace zv::test
