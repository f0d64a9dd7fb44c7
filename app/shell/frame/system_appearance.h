#pragma once

#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>

namespace zv {

// The operating system's light/dark mode and its wish for reduced motion,
// followed live. Where the desktop says nothing: light, motion on.
class SystemAppearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY changed)

public:
    explicit SystemAppearance(QObject* parent = nullptr) : QObject(parent) {}

    // Reads the platform's setting and subscribes to its changes (D-Bus
    // desktop portal on Linux, the registry on Windows).
    static std::unique_ptr<SystemAppearance> createForPlatform(QObject* parent = nullptr);

    bool dark() const { return m_dark; }
    bool reducedMotion() const { return m_reducedMotion; }
    // Notifies only when something changed.
    void setDark(bool dark);
    void setReducedMotion(bool reduced);

Q_SIGNALS:
    void changed();

private:
    bool m_dark = false;
    bool m_reducedMotion = false;
};

// Decoding of the desktop portal's answers; the value may arrive wrapped in
// one or more D-Bus variants. None when the value says nothing usable.
// color-scheme: 1 prefers dark, 2 prefers light, 0 no preference (light).
std::optional<bool> colorSchemeIsDark(const QVariant& value);
// enable-animations: false asks for reduced motion.
std::optional<bool> animationsEnabledValue(const QVariant& value);

// A session bus can be reached without starting one: its address is set, or
// the user bus socket exists. Otherwise the bus library would try to launch a
// bus (forking the whole process) for a portal that cannot be there.
bool sessionBusReachable();

} // namespace zv
