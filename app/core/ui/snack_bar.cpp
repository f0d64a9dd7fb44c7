/*
 * Holds the state of one snack bar per QML engine, found again as the engine's direct child. Each
 * message overwrites the last one and restarts the timer, whose timeout takes the same path as
 * hiding by hand.
 */
#include "core/ui/snack_bar.h"

#include <QQmlEngine>

namespace zv {

SnackBar::SnackBar(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnackBar::hide);
}

SnackBar* SnackBar::of(QQmlEngine* engine) {
    if (engine == nullptr)
        return nullptr;
    if (auto* found = engine->findChild<SnackBar*>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    auto* bar = new SnackBar(engine);
    QJSEngine::setObjectOwnership(bar, QJSEngine::CppOwnership);
    return bar;
}

void SnackBar::show(const QString& text, int durationMs) {
    showWithAction(text, QString(), QJSValue(), durationMs);
}

void SnackBar::showWithAction(const QString& text, const QString& actionText, const QJSValue& action,
                              int durationMs) {
    m_text = text;
    // A label without a function, or a function without a label, counts as no action.
    const bool callable = action.isCallable() && !actionText.isEmpty();
    m_actionText = callable ? actionText : QString();
    m_action = callable ? action : QJSValue();
    m_shown = true;
    ++m_serial;
    // A duration of zero or less falls back to the default; starting a running timer restarts it.
    m_timer.start(durationMs > 0 ? durationMs : kDefaultMs);
    Q_EMIT changed();
}

void SnackBar::hide() {
    m_timer.stop();
    m_action = QJSValue();
    if (!m_shown)
        return;
    m_shown = false;
    Q_EMIT changed();
}

void SnackBar::triggerAction() {
    if (!m_shown || !m_action.isCallable())
        return;
    // Once only; the bar goes unless the action showed a message of its own.
    QJSValue action = m_action;
    m_action = QJSValue();
    // If the action shows a message, the serial moves on and that message stays up.
    const int serial = m_serial;
    action.call();
    if (m_serial == serial)
        hide();
}

} // namespace zv
