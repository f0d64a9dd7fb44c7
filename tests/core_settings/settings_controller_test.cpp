/*
 * Checks how settings travel between a preferences store and the controller. Two tables cover
 * loading, where an unusable stored value gives way to the default, and setting, where each change
 * notifies and writes under its key. Further tests cover rejected indices, a failing write, a real
 * file that is closed and reopened, and the string forms of the enums. The controller works on the
 * store it was given, so the store is created first and outlives it. Setters return without
 * waiting for the disk, which is why flush or settle comes before some checks.
 */
#include "core/settings/settings_controller.h"
#include "platform/prefs/memory_preferences_store.h"
#include "platform/prefs/settings_preferences_store.h"
#include "support/debug_capture.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace zv;
using zv::test::runTask;

namespace {

// One stored value and the settings that loading it must give. expect edits a default
// SettingsValues, so a case names only the field that differs, and a null expect means that all
// defaults stand.
struct LoadCase {
    // Becomes part of the test's name, so it must be unique in the table and consist of letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    QString key;
    QVariant stored; // invalid: key absent
    std::function<void(SettingsValues&)> expect;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay in the same
// namespace as LoadCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadSettings : public ::testing::TestWithParam<LoadCase> {};

} // namespace

TEST_P(LoadSettings, ReadsEachKeyWithItsDefault) {
    const LoadCase& c = GetParam();
    MemoryPreferencesStore store;
    if (c.stored.isValid())
        store.seed(c.key, c.stored);
    // The store is seeded before loading because the values are read here once. runTask drives the
    // asynchronous load to its end and hands back the controller.
    const auto controller = runTask(loadSettings(store));
    SettingsValues expected;
    if (c.expect)
        c.expect(expected);
    // Compares the whole struct, so a key that leaks into another field fails as well.
    EXPECT_EQ(controller->values(), expected);
    // Loading never writes: a replaced value stays in the store as it was.
    EXPECT_EQ(store.writeCount, 0);
    // For an absent key both sides are invalid variants, which also shows that loading did not add
    // the default to the store.
    EXPECT_EQ(store.value(c.key), c.stored);
}

using V = SettingsValues;
// Names match by exact case, so "Ocean" and "Large" fall back to the default. Types are not
// converted either: the string "false" does not turn animations off, and 2 is not read as a text
// size, although the same 2 is a valid index when set through the property. A new setting needs a
// case with a usable value and one of the wrong type.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadSettings,
    ::testing::Values(
        LoadCase{"empty_store", settings_keys::theme, {}, nullptr},
        LoadCase{"theme_palette", settings_keys::theme, QStringLiteral("ocean"),
                 [](V& v) { v.theme = "ocean"; }},
        LoadCase{"theme_system", settings_keys::theme, QStringLiteral("system"), nullptr},
        LoadCase{"theme_unknown", settings_keys::theme, QStringLiteral("oceanic"), nullptr},
        LoadCase{"theme_other_case", settings_keys::theme, QStringLiteral("Ocean"), nullptr},
        LoadCase{"theme_wrong_type", settings_keys::theme, true, nullptr},
        LoadCase{"text_large", settings_keys::textSize, QStringLiteral("large"),
                 [](V& v) { v.textSize = TextSize::Large; }},
        LoadCase{"text_small", settings_keys::textSize, QStringLiteral("small"),
                 [](V& v) { v.textSize = TextSize::Small; }},
        LoadCase{"text_other_case", settings_keys::textSize, QStringLiteral("Large"), nullptr},
        LoadCase{"text_unknown", settings_keys::textSize, QStringLiteral("huge"), nullptr},
        LoadCase{"text_wrong_type", settings_keys::textSize, 2, nullptr},
        LoadCase{"animations_off", settings_keys::animations, false, [](V& v) { v.animations = false; }},
        LoadCase{"animations_wrong_type", settings_keys::animations, QStringLiteral("false"), nullptr},
        LoadCase{"backdrop_network", settings_keys::backdrop, QStringLiteral("network"),
                 [](V& v) { v.backdrop = BackdropStyle::Network; }},
        LoadCase{"backdrop_unknown", settings_keys::backdrop, QStringLiteral("lava"), nullptr},
        LoadCase{"backdrop_wrong_type", settings_keys::backdrop, 11, nullptr},
        LoadCase{"everywhere_off", settings_keys::backdropEverywhere, false,
                 [](V& v) { v.backdropEverywhere = false; }},
        LoadCase{"everywhere_wrong_type", settings_keys::backdropEverywhere, 0, nullptr},
        LoadCase{"ois_ai_off", settings_keys::oisAi, false, [](V& v) { v.oisAi = false; }},
        LoadCase{"ois_ai_wrong_type", settings_keys::oisAi, QStringLiteral("no"), nullptr},
        LoadCase{"remember_me_off", settings_keys::rememberMe, false, [](V& v) { v.rememberMe = false; }},
        LoadCase{"remember_me_wrong_type", settings_keys::rememberMe, QStringList{"x"}, nullptr}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

namespace {

// One setter call with its expected effects. holds is asked twice, inside the change signal and
// after the call, so it must only read the controller.
struct SetterCase {
    const char* name;
    std::function<void(SettingsController&)> set;
    QString key;
    // Enum settings are stored by name and switches as bool, the forms the loader accepts.
    QVariant stored;
    std::function<bool(const SettingsController&)> holds;
};

void PrintTo(const SetterCase& c, std::ostream* os) {
    *os << c.name;
}

class Setters : public ::testing::TestWithParam<SetterCase> {};

} // namespace

// Nothing here runs an event loop, so the signal and the store's write must both happen within the
// setter call itself.
TEST_P(Setters, ChangeNotifyOnceAndStoreTheName) {
    const SetterCase& c = GetParam();
    MemoryPreferencesStore store;
    SettingsController controller(store, SettingsValues{});
    QSignalSpy spy(&controller, &SettingsController::changed);
    bool valueSeenByListener = false;
    // Connected without a context object, the lambda runs directly during the emission. It
    // therefore sees the controller as any listener would, and stays false if the signal comes
    // before the new value.
    QObject::connect(&controller, &SettingsController::changed,
                     [&] { valueSeenByListener = c.holds(controller); });
    c.set(controller);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(valueSeenByListener) << "listeners run after the value changed";
    EXPECT_TRUE(c.holds(controller));
    EXPECT_EQ(store.writeCount, 1);
    EXPECT_EQ(store.value(c.key), c.stored);
    // QVariant compares numbers and bools across types, so false equals 0 in the check above. The
    // type matters because the loader rejects a 0 stored for a switch and would return to the
    // default.
    EXPECT_EQ(store.value(c.key).typeId(), c.stored.typeId());
}

// The text_size_from_qml case goes through the Qt property, which takes the enum's index: 2 is
// Large. The other cases call the C++ setters.
INSTANTIATE_TEST_SUITE_P(
    Table, Setters,
    ::testing::Values(
        SetterCase{"theme", [](SettingsController& s) { s.setTheme("sakura"); }, settings_keys::theme,
                   QStringLiteral("sakura"),
                   [](const SettingsController& s) { return s.theme() == "sakura"; }},
        SetterCase{"text_size", [](SettingsController& s) { s.setTextSize(TextSize::Small); },
                   settings_keys::textSize, QStringLiteral("small"),
                   [](const SettingsController& s) {
                       // An exact comparison of doubles, which holds as long as the scale is the
                       // constant 0.9 itself and not the result of arithmetic.
                       return s.textSize() == TextSize::Small && s.textScale() == 0.9;
                   }},
        SetterCase{"text_size_from_qml", [](SettingsController& s) { s.setProperty("textSize", 2); },
                   settings_keys::textSize, QStringLiteral("large"),
                   [](const SettingsController& s) { return s.textSize() == TextSize::Large; }},
        // Setting a value it already has still notifies and writes.
        SetterCase{"animations_again", [](SettingsController& s) { s.setAnimations(true); },
                   settings_keys::animations, true,
                   [](const SettingsController& s) { return s.animations(); }},
        SetterCase{"backdrop", [](SettingsController& s) { s.setBackdrop(BackdropStyle::Fireflies); },
                   settings_keys::backdrop, QStringLiteral("fireflies"),
                   [](const SettingsController& s) { return s.backdrop() == BackdropStyle::Fireflies; }},
        SetterCase{"backdrop_everywhere", [](SettingsController& s) { s.setBackdropEverywhere(false); },
                   settings_keys::backdropEverywhere, false,
                   [](const SettingsController& s) { return !s.backdropEverywhere(); }},
        SetterCase{"ois_ai", [](SettingsController& s) { s.setOisAi(false); }, settings_keys::oisAi, false,
                   [](const SettingsController& s) { return !s.oisAi(); }},
        SetterCase{"remember_me", [](SettingsController& s) { s.setRememberMe(false); },
                   settings_keys::rememberMe, false,
                   [](const SettingsController& s) { return !s.rememberMe(); }}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });

// Properties take plain integers, so an index has to be checked before it becomes an enum value.
// Index 2 is the last text size tried with success, and 3 must be ignored; for the backdrop both
// ends are tried, with -1 and 12.
TEST(SettingsController, OutOfRangeIndicesFromQmlChangeNothing) {
    MemoryPreferencesStore store;
    SettingsController controller(store, SettingsValues{});
    QSignalSpy spy(&controller, &SettingsController::changed);
    controller.setProperty("textSize", 3);
    controller.setProperty("backdrop", -1);
    controller.setProperty("backdrop", 12);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(store.writeCount, 0);
    EXPECT_EQ(controller.values(), SettingsValues{});
}

TEST(SettingsController, AFailedWriteKeepsTheNewValueForTheRun) {
    // Installed before the controller exists, so that no message of the run is missed.
    test::DebugCapture debug;
    MemoryPreferencesStore store;
    // Fails writes for every key.
    store.failWrite = [](const QString&) { return true; };
    SettingsController controller(store, SettingsValues{});
    controller.setTheme(QStringLiteral("forest"));
    // The setter does not report the failure to its caller; the pending write gets time to end
    // before the message is counted.
    test::settle();
    EXPECT_EQ(controller.theme(), QStringLiteral("forest"));
    EXPECT_EQ(debug.count(QStringLiteral("Ayar kaydedilemedi: settings.theme")), 1);
}

TEST(SettingsController, ValuesSurviveAReopenOfTheStore) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("preferences.ini"));
    {
        // The scope ends the first store and controller before the file is opened again, so the
        // values below can only come from disk. The controller is declared last and thus destroyed
        // first, while its store still exists.
        auto store = runTask(SettingsPreferencesStore::open(path));
        auto controller = runTask(loadSettings(*store));
        controller->setTheme(QStringLiteral("nord"));
        controller->setTextSize(TextSize::Large);
        controller->setAnimations(false);
        controller->setBackdrop(BackdropStyle::Formulas);
        controller->setBackdropEverywhere(false);
        controller->setOisAi(false);
        controller->setRememberMe(false);
        // The setters did not wait; the last change of a key wins on disk.
        controller->setTheme(QStringLiteral("coffee"));
        // Waits for the queued writes. Without it the file could be read before they arrive.
        runTask(store->flush());
    }
    auto store = runTask(SettingsPreferencesStore::open(path));
    auto controller = runTask(loadSettings(*store));
    // Filled by position, so the order must follow the members of SettingsValues; the bools in
    // particular would swap places without a compile error.
    const SettingsValues expected{
        QStringLiteral("coffee"), TextSize::Large, false, BackdropStyle::Formulas, false, false, false};
    EXPECT_EQ(controller->values(), expected);
}

TEST(SettingsEnums, NamesRoundTripAndTextForms) {
    // Casting the index assumes enum values that run from 0 without gaps. The lookup returns an
    // optional, so a name it does not know compares unequal and fails.
    for (int i = 0; i < kTextSizeCount; ++i)
        EXPECT_EQ(textSizeFromName(textSizeName(TextSize(i))), TextSize(i));
    for (int i = 0; i < kBackdropStyleCount; ++i)
        EXPECT_EQ(backdropStyleFromName(backdropStyleName(BackdropStyle(i))), BackdropStyle(i));
    // The prefixed text is separate from the stored name, which is only "large", and from the
    // label below.
    EXPECT_EQ(textSizeText(TextSize::Large), QStringLiteral("TextSize.large"));
    EXPECT_EQ(textSizeFactor(TextSize::Large), 1.15);
    EXPECT_EQ(backdropStyleText(BackdropStyle::Network), QStringLiteral("BackdropStyle.network"));
    EXPECT_EQ(backdropStyleLabel(BackdropStyle::Aurora), QStringLiteral("Işık bulutları"));
    // An empty name gives no value instead of a default; choosing the fallback is left to the
    // caller.
    EXPECT_EQ(textSizeFromName(QString()), std::nullopt);
}
