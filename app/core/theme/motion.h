#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zv {

// The engine-wide motion switch. The root sets reducedMotion from the
// operating system and animationsEnabled from the settings. The screens ask
// for their durations through the QML singleton Motion (Motion.qml), which
// reads `disabled` inside each binding and so follows a change; C++ asks
// duration() at the time it starts something.
class Motion : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MotionSwitch)
    QML_SINGLETON
    Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY changed)
    Q_PROPERTY(bool animationsEnabled READ animationsEnabled WRITE setAnimationsEnabled NOTIFY changed)
    Q_PROPERTY(bool disabled READ disabled NOTIFY changed)

public:
    // Needs a parent, so QML always goes through create() and shares the
    // engine's instance.
    explicit Motion(QObject* parent) : QObject(parent) {}

    // The engine's instance (created on first use, owned by the engine).
    static Motion* of(QQmlEngine* engine);
    static Motion* create(QQmlEngine* engine, QJSEngine*) { return of(engine); }

    bool reducedMotion() const { return m_reducedMotion; }
    void setReducedMotion(bool on);
    bool animationsEnabled() const { return m_animationsEnabled; }
    void setAnimationsEnabled(bool on);
    bool disabled() const { return m_reducedMotion || !m_animationsEnabled; }

    int duration(int ms) const { return disabled() ? 0 : ms; }

Q_SIGNALS:
    void changed();

private:
    bool m_reducedMotion = false;
    bool m_animationsEnabled = true;
};

// A duration under the given switch; without one (no root above) unchanged.
inline int motionDuration(const Motion* motion, int ms) {
    return motion ? motion->duration(ms) : ms;
}

} // namespace zv
