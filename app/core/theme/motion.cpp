/*
 * Finds or creates the one motion switch of a QML engine and signals real changes to its two
 * inputs.
 */
#include "core/theme/motion.h"

#include <QQmlEngine>

namespace zv {

Motion* Motion::of(QQmlEngine* engine) {
    if (engine == nullptr)
        return nullptr;
    // Only direct children count, since the instance is parented to the engine itself.
    if (auto* found = engine->findChild<Motion*>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    auto* motion = new Motion(engine);
    // The engine deletes it as its parent, so JavaScript must not own it.
    QJSEngine::setObjectOwnership(motion, QJSEngine::CppOwnership);
    return motion;
}

void Motion::setReducedMotion(bool on) {
    if (m_reducedMotion == on)
        return;
    m_reducedMotion = on;
    Q_EMIT changed();
}

void Motion::setAnimationsEnabled(bool on) {
    if (m_animationsEnabled == on)
        return;
    m_animationsEnabled = on;
    Q_EMIT changed();
}

} // namespace zv
