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
    m_text = text;
    m_shown = true;
    ++m_serial;
    m_timer.start(durationMs > 0 ? durationMs : kDefaultMs);
    Q_EMIT changed();
}

void SnackBar::hide() {
    m_timer.stop();
    if (!m_shown)
        return;
    m_shown = false;
    Q_EMIT changed();
}

} // namespace zv
