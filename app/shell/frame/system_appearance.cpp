/*
 * Follows the desktop's dark mode and its wish for reduced motion, and turns them into two flags
 * behind one change signal. On D-Bus desktops the object subscribes to the settings portal and
 * sends two asynchronous reads; replies and later change signals meet in the same decoding step.
 * On Windows it reads the settings at construction and again on each settings broadcast. Both
 * paths write through the shared setters, so an unchanged value stays silent, and a value that
 * cannot be decoded leaves the flag as it was.
 */
#include "shell/frame/system_appearance.h"

#include <QFileInfo>

#include <optional>

#if defined(ZV_APPEARANCE_DBUS)
#include "platform/base/debug_line.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#endif

#if defined(Q_OS_WIN)
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QSettings>
#include <windows.h>
#endif

namespace zv {

void SystemAppearance::setDark(bool dark) {
    if (m_dark == dark)
        return;
    m_dark = dark;
    Q_EMIT changed();
}

void SystemAppearance::setReducedMotion(bool reduced) {
    if (m_reducedMotion == reduced)
        return;
    m_reducedMotion = reduced;
    Q_EMIT changed();
}

namespace {

// Peels up to four D-Bus wrappers off a value, which may come as a ready variant or as an argument
// that is still marshalled. A 1 inside two variants takes two rounds and comes out as a plain 1.
// Builds without D-Bus return the value untouched.
QVariant unwrap(QVariant value) {
#if defined(ZV_APPEARANCE_DBUS)
    for (int depth = 0; depth < 4; ++depth) {
        if (value.metaType() == QMetaType::fromType<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        else if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const QDBusArgument argument = value.value<QDBusArgument>();
            // An argument that holds something else, such as an array or a structure, stays as it
            // is, and the decoders then find no usable value in it.
            if (argument.currentType() != QDBusArgument::VariantType)
                break;
            value = qdbus_cast<QDBusVariant>(argument).variant();
        } else
            break;
    }
#endif
    return value;
}

} // namespace

std::optional<bool> colorSchemeIsDark(const QVariant& value) {
    const QVariant v = unwrap(value);
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    if (!ok || !v.isValid())
        return std::nullopt;
    if (scheme == 1)
        return true;
    if (scheme == 0 || scheme == 2)
        return false;
    // An unknown number such as 3 gives no answer rather than "light", so the caller keeps the
    // mode it already has.
    return std::nullopt;
}

std::optional<bool> animationsEnabledValue(const QVariant& value) {
    const QVariant v = unwrap(value);
    // The type is checked strictly because toBool() would also convert numbers and strings, and
    // text such as "no" would count as true.
    if (v.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return v.toBool();
}

bool sessionBusReachable() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // With the runtime directory at /run/user/1000 this looks for /run/user/1000/bus.
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

#if defined(ZV_APPEARANCE_DBUS)
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
// The portal's only notion of reduced motion is the desktop's animation switch.
const QString kInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kEnableAnimations = QStringLiteral("enable-animations");

// Linux side of the setting. Q_OBJECT in a .cpp file needs the .moc include at the end of this
// file, or the slot below has no meta-object code.
class PortalAppearance : public SystemAppearance {
    Q_OBJECT
public:
    explicit PortalAppearance(QObject* parent) : SystemAppearance(parent) {
        if (!sessionBusReachable())
            return; // light, animations on
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        // Subscribing comes before the first reads, so a change made in between is not lost. If it
        // fails, the reads still go out and the flags are set once without being followed. The
        // slot is looked up by its text signature, so renaming it must be matched here.
        if (!bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"),
                         this, SLOT(settingChanged(QDBusMessage))))
            debugLine(QStringLiteral("Masaüstü görünüm ayarları izlenemiyor: ") + bus.lastError().message());
        read(kAppearance, kColorScheme);
        read(kInterface, kEnableAnimations);
    }

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message) {
        const QList<QVariant> arguments = message.arguments();
        // The signal carries namespace, key and value; a message of another length is ignored.
        if (arguments.size() == 3)
            apply(arguments.at(0).toString(), arguments.at(1).toString(), arguments.at(2));
    }

private:
    void read(const QString& nameSpace, const QString& key) {
        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                           QStringLiteral("Read"));
        call << nameSpace << key;
        // Asynchronous with a short time-out: the portal may be missing or slow.
        auto* watcher =
            new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 3000), this);
        // Using this object as parent and context means that a reply arriving after its
        // destruction calls nothing. A live watcher deletes itself after its one reply.
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, nameSpace, key](QDBusPendingCallWatcher* w) {
                    // A time-out, a missing portal or a reply of another type all count as errors
                    // here and leave the flag unchanged.
                    const QDBusPendingReply<QDBusVariant> reply = *w;
                    if (!reply.isError())
                        apply(nameSpace, key, QVariant::fromValue(reply.value()));
                    w->deleteLater();
                });
    }

    // Change signals also arrive for settings other than these two; they match neither branch and
    // are dropped.
    void apply(const QString& nameSpace, const QString& key, const QVariant& value) {
        if (nameSpace == kAppearance && key == kColorScheme) {
            if (const auto dark = colorSchemeIsDark(value))
                setDark(*dark);
        } else if (nameSpace == kInterface && key == kEnableAnimations) {
            // The meaning flips here: animations off (false) becomes reduced motion on (true).
            if (const auto enabled = animationsEnabledValue(value))
                setReducedMotion(!*enabled);
        }
    }
};

} // namespace
#endif

#if defined(Q_OS_WIN)
namespace {

// Apps' light/dark choice and the "show animations" switch; re-read when
// Windows broadcasts a settings change.
class RegistryAppearance : public SystemAppearance, public QAbstractNativeEventFilter {
public:
    // The application object must already exist, since the filter is installed on it without a
    // check. The first refresh fills both flags before any message can arrive.
    explicit RegistryAppearance(QObject* parent) : SystemAppearance(parent) {
        refresh();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~RegistryAppearance() override {
        // The application may be gone before this object, and then there is no filter list left to
        // leave.
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const MSG* msg = static_cast<const MSG*>(message);
        // The broadcast is not narrowed to one setting; re-reading both is harmless because equal
        // values are ignored.
        if (msg != nullptr && msg->message == WM_SETTINGCHANGE)
            refresh();
        // False lets the message go on to its normal handling; true would swallow it.
        return false;
    }

private:
    void refresh() {
        QSettings personalize(
            QStringLiteral(
                "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
            QSettings::NativeFormat);
        const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
        // Only a stored 0 means dark. Without the validity check a missing value would also
        // convert to 0 and switch to dark.
        setDark(light.isValid() && light.toInt() == 0);
        BOOL animations = TRUE;
        // If the query fails, the motion flag keeps its last value.
        if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0))
            setReducedMotion(!animations);
    }
};

} // namespace
#endif

// The variant is chosen at compile time. The plain base class watches nothing and keeps its
// defaults unless someone calls the setters.
std::unique_ptr<SystemAppearance> SystemAppearance::createForPlatform(QObject* parent) {
#if defined(ZV_APPEARANCE_DBUS)
    return std::make_unique<PortalAppearance>(parent);
#elif defined(Q_OS_WIN)
    return std::make_unique<RegistryAppearance>(parent);
#else
    return std::make_unique<SystemAppearance>(parent);
#endif
}

} // namespace zv

#if defined(ZV_APPEARANCE_DBUS)
#include "system_appearance.moc"
#endif
