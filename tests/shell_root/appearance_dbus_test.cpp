// The desktop portal's appearance settings over a private session bus (the
// test runs under dbus-run-session), with a stand-in portal in this process.
#include "shell/frame/system_appearance.h"
#include "support/run_task.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zv {
namespace {

// The stand-in portal has a connection of its own, as the real one would.
QDBusConnection portalBus() {
    // Qt hands back the already open connection when the name is in use, so each call here gets
    // the same one. What SetUp registers is what change() signals from and TearDown releases.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
}

// QDBusContext supplies sendErrorReply() inside a slot, and the class info sets the interface name
// under which the slots are exported.
class FakePortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QHash<QString, QVariant> values; // "namespace/key" -> value

    void change(const QString& nameSpace, const QString& key, const QVariant& value) {
        // Stored before the signal goes out, so a Read that the signal sets off already finds the
        // new value.
        values.insert(nameSpace + QLatin1Char('/') + key, value);
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // Wrapped once here, while Read answers with two layers: a uint 2 travels as variant(2) in
        // the signal and as variant(variant(2)) in a reply.
        signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
        portalBus().send(signal);
    }

public Q_SLOTS:
    // The portal wraps the value in one more variant.
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        const QString id = nameSpace + QLatin1Char('/') + key;
        if (!values.contains(id)) {
            // Once an error reply is sent, Qt ignores the slot's return value, so the empty
            // variant below does not reach the caller.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(id))));
    }
};

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kInterface = QStringLiteral("org.gnome.desktop.interface");

class PortalAppearanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDBusConnection bus = portalBus();
        ASSERT_TRUE(bus.isConnected()) << "needs a session bus (dbus-run-session)";
        // Object first, name second: a client that finds the service name on the bus also finds
        // the object behind it.
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }
    void TearDown() override {
        QDBusConnection bus = portalBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }
    FakePortalSettings portal;
};

TEST_F(PortalAppearanceTest, ReadsAtStartAndFollowsChanges) {
    // Put in without a signal, so only the read at start can find them. The scheme is a uint with
    // 1 for dark; animations off counts as reduced motion.
    portal.values.insert(kAppearance + "/color-scheme", QVariant(1u));
    portal.values.insert(kInterface + "/enable-animations", QVariant(false));
    const auto appearance = SystemAppearance::createForPlatform();
    QSignalSpy changed(appearance.get(), &SystemAppearance::changed);
    // At most 100 rounds of 10 ms, about a second, ended early once both values are in.
    for (int i = 0; i < 100 && !(appearance->dark() && appearance->reducedMotion()); ++i)
        test::settle(std::chrono::milliseconds(10));
    EXPECT_TRUE(appearance->dark());
    EXPECT_TRUE(appearance->reducedMotion());

    portal.change(kAppearance, QStringLiteral("color-scheme"), QVariant(2u));
    for (int i = 0; i < 100 && appearance->dark(); ++i)
        test::settle(std::chrono::milliseconds(10));
    EXPECT_FALSE(appearance->dark());

    portal.change(kInterface, QStringLiteral("enable-animations"), QVariant(true));
    for (int i = 0; i < 100 && appearance->reducedMotion(); ++i)
        test::settle(std::chrono::milliseconds(10));
    EXPECT_FALSE(appearance->reducedMotion());

    // Other settings and unusable values change nothing.
    const int before = changed.count();
    // Under color-scheme the value 1 means dark, so a listener that ignored the key would turn
    // dark here. The next line has the right key but a string where a uint belongs.
    portal.change(kAppearance, QStringLiteral("accent-color"), QVariant(1u));
    portal.change(kAppearance, QStringLiteral("color-scheme"), QVariant(QStringLiteral("dark")));
    // With no change expected there is nothing to poll for, hence a fixed wait.
    test::settle(std::chrono::milliseconds(100));
    EXPECT_EQ(changed.count(), before);
    EXPECT_FALSE(appearance->dark());
}

TEST_F(PortalAppearanceTest, PortalWithoutTheSettingsMeansLightWithMotion) {
    const auto appearance = SystemAppearance::createForPlatform();
    // The portal is on the bus but holds no values, so Read answers NotFound; the wait leaves time
    // for those answers.
    test::settle(std::chrono::milliseconds(200));
    EXPECT_FALSE(appearance->dark());
    EXPECT_FALSE(appearance->reducedMotion());
}

} // namespace
} // namespace zv

#include "appearance_dbus_test.moc"
