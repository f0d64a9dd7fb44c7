/*
 * Logs the startup failure, then tries to show it in a QML window, and hands control back through
 * the caller's callback once that window is hidden, or at once when there is no window.
 */
#include "shell/frame/startup_error.h"

#include "platform/base/debug_line.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <memory>

namespace zv {

QQuickWindow* showStartupError(QQmlEngine* engine, const QString& reason, std::function<void()> closed) {
    debugLine(kStartupFailedTitle + QStringLiteral(": ") + reason);
    QQuickWindow* window = nullptr;
    if (engine != nullptr) {
        QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Zelvora/Root/StartupError.qml")),
                                QQmlComponent::PreferSynchronous);
        QObject* object = component.createWithInitialProperties(
            {{QStringLiteral("heading"), kStartupFailedTitle}, {QStringLiteral("reason"), reason}});
        window = qobject_cast<QQuickWindow*>(object);
        if (window == nullptr) {
            debugLine(QStringLiteral("Hata penceresi açılamadı: ") + component.errorString());
            // A root object that is not a window also ends up here and must be freed; when nothing
            // was created, deleting null does nothing.
            delete object;
        }
    }
    if (window == nullptr) {
        if (closed)
            closed();
        return nullptr;
    }
    // The handler empties this shared slot before it runs the callback, so hiding the window
    // again, even from inside the callback, finds nothing left to run.
    auto pending = std::make_shared<std::function<void()>>(std::move(closed));
    QObject::connect(window, &QWindow::visibleChanged, window, [pending](bool visible) {
        if (visible || !*pending)
            return;
        auto run = std::move(*pending);
        *pending = nullptr;
        run();
    });
    window->show();
    return window;
}

} // namespace zv
