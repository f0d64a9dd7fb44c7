/*
 * Keeps the user settings in memory and mirrors every change to the preferences store. A setter
 * updates the value, emits changed() and then starts a write that finishes on its own. At start-up
 * readSettings() turns stored text and flags into valid values, which loadSettings() hands to a
 * new controller.
 */
#include "core/settings/settings_controller.h"

#include "core/theme/theme_palette.h"
#include "platform/base/debug_line.h"
#include "platform/base/error.h"
#include "platform/prefs/preferences_store.h"

namespace zv {
namespace {

// Runs a started store write to its end so nothing waits for it; a failure
// leaves one debug line.
QCoro::Task<void> finishWrite(QCoro::Task<bool> write, QString key) {
    // Both ways to fail, a false result and a standard exception, end in the same debug line,
    // because no caller is left to receive an error.
    bool stored = false;
    try {
        stored = co_await std::move(write);
    } catch (const std::exception&) {
        stored = false;
    }
    if (!stored)
        debugLine(QStringLiteral("Ayar kaydedilemedi: ") + key);
}

} // namespace

// The store is kept by reference, so it must outlive the controller.
SettingsController::SettingsController(PreferencesStore& store, SettingsValues values, QObject* parent)
    : QObject(parent), m_store(store), m_values(std::move(values)) {}

void SettingsController::writeText(const QString& key, const QString& text) {
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. finishWrite() takes the key by value because the caller's reference may be gone when
    // the write ends.
    finishWrite(m_store.setString(key, text), key);
}

void SettingsController::writeBool(const QString& key, bool flag) {
    finishWrite(m_store.setBool(key, flag), key);
}

void SettingsController::setTheme(const QString& id) {
    // The id is taken as given here. Only readSettings() checks it, so an unknown id is replaced
    // by "system" at the next load.
    m_values.theme = id;
    // The value is already updated, so bindings that read it during the signal see the new one.
    Q_EMIT changed();
    writeText(settings_keys::theme, id);
}

void SettingsController::setTextSize(TextSize size) {
    m_values.textSize = size;
    Q_EMIT changed();
    writeText(settings_keys::textSize, textSizeName(size));
}

void SettingsController::setAnimations(bool on) {
    m_values.animations = on;
    Q_EMIT changed();
    writeBool(settings_keys::animations, on);
}

void SettingsController::setBackdrop(BackdropStyle style) {
    m_values.backdrop = style;
    Q_EMIT changed();
    // The name is stored rather than the index, so reordering the enum does not change the meaning
    // of saved settings.
    writeText(settings_keys::backdrop, backdropStyleName(style));
}

void SettingsController::setBackdropEverywhere(bool on) {
    m_values.backdropEverywhere = on;
    Q_EMIT changed();
    writeBool(settings_keys::backdropEverywhere, on);
}

void SettingsController::setOisAi(bool on) {
    m_values.oisAi = on;
    Q_EMIT changed();
    writeBool(settings_keys::oisAi, on);
}

void SettingsController::setRememberMe(bool on) {
    m_values.rememberMe = on;
    Q_EMIT changed();
    writeBool(settings_keys::rememberMe, on);
}

void SettingsController::setTextSizeIndex(int index) {
    // An index outside the list, such as -1, is ignored without a signal or a write. With three
    // sizes, 0 to 2 are accepted.
    if (index >= 0 && index < kTextSizeCount)
        setTextSize(TextSize(index));
}

void SettingsController::setBackdropIndex(int index) {
    if (index >= 0 && index < kBackdropStyleCount)
        setBackdrop(BackdropStyle(index));
}

QStringList SettingsController::textSizeLabels() const {
    QStringList out;
    for (int i = 0; i < kTextSizeCount; ++i)
        out.append(textSizeLabel(TextSize(i)));
    return out;
}

QStringList SettingsController::backdropLabels() const {
    // Each label's position equals its enum value, which is what lets setBackdropIndex() cast an
    // index straight back.
    QStringList out;
    for (int i = 0; i < kBackdropStyleCount; ++i)
        out.append(backdropStyleLabel(BackdropStyle(i)));
    return out;
}

SettingsValues readSettings(const PreferencesStore& store) {
    SettingsValues v;
    if (const auto theme = store.getString(settings_keys::theme))
        if (*theme == QLatin1String("system") || isPaletteId(*theme))
            v.theme = *theme;
    if (const auto name = store.getString(settings_keys::textSize))
        v.textSize = textSizeFromName(*name).value_or(TextSize::Normal);
    v.animations = store.getBool(settings_keys::animations).value_or(true);
    if (const auto name = store.getString(settings_keys::backdrop))
        v.backdrop = backdropStyleFromName(*name).value_or(BackdropStyle::Aurora);
    v.backdropEverywhere = store.getBool(settings_keys::backdropEverywhere).value_or(true);
    v.oisAi = store.getBool(settings_keys::oisAi).value_or(true);
    v.rememberMe = store.getBool(settings_keys::rememberMe).value_or(true);
    return v;
}

QCoro::Task<std::unique_ptr<SettingsController>> loadSettings(PreferencesStore& store) {
    // Nothing is awaited here; the settings are read in one go before the controller exists, so
    // loading emits no changed().
    co_return std::make_unique<SettingsController>(store, readSettings(store));
}

} // namespace zv
