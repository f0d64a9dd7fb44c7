#pragma once

#include "core/settings/backdrop_style.h"
#include "core/settings/text_size.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace zv {

class PreferencesStore;

namespace settings_keys {
inline const QString theme = QStringLiteral("settings.theme");
inline const QString textSize = QStringLiteral("settings.textSize");
inline const QString animations = QStringLiteral("settings.animations");
inline const QString backdrop = QStringLiteral("settings.backdrop");
inline const QString backdropEverywhere = QStringLiteral("settings.backdropEverywhere");
inline const QString oisAi = QStringLiteral("settings.oisAi");
inline const QString rememberMe = QStringLiteral("auth.rememberMe");
} // namespace settings_keys

// The seven user settings, as loaded.
struct SettingsValues {
    QString theme = QStringLiteral("system");
    TextSize textSize = TextSize::Normal;
    bool animations = true;
    BackdropStyle backdrop = BackdropStyle::Aurora;
    bool backdropEverywhere = true;
    bool oisAi = true;
    bool rememberMe = true;

    bool operator==(const SettingsValues&) const = default;
};

// The user's settings over the plain preferences store. Every setter changes
// the value, notifies at once (also when the value is the same) and starts the
// store write without waiting for it; a failed write leaves the new value in
// force for this run.
class SettingsController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY changed)
    Q_PROPERTY(int textSize READ textSizeIndex WRITE setTextSizeIndex NOTIFY changed)
    Q_PROPERTY(double textScale READ textScale NOTIFY changed)
    Q_PROPERTY(bool animations READ animations WRITE setAnimations NOTIFY changed)
    Q_PROPERTY(int backdrop READ backdropIndex WRITE setBackdropIndex NOTIFY changed)
    Q_PROPERTY(bool backdropEverywhere READ backdropEverywhere WRITE setBackdropEverywhere NOTIFY changed)
    Q_PROPERTY(bool oisAi READ oisAi WRITE setOisAi NOTIFY changed)
    Q_PROPERTY(bool rememberMe READ rememberMe WRITE setRememberMe NOTIFY changed)
    Q_PROPERTY(QStringList textSizeLabels READ textSizeLabels CONSTANT)
    Q_PROPERTY(QStringList backdropLabels READ backdropLabels CONSTANT)

public:
    SettingsController(PreferencesStore& store, SettingsValues values, QObject* parent = nullptr);

    QString theme() const { return m_values.theme; }
    TextSize textSize() const { return m_values.textSize; }
    double textScale() const { return textSizeFactor(m_values.textSize); }
    bool animations() const { return m_values.animations; }
    BackdropStyle backdrop() const { return m_values.backdrop; }
    bool backdropEverywhere() const { return m_values.backdropEverywhere; }
    bool oisAi() const { return m_values.oisAi; }
    bool rememberMe() const { return m_values.rememberMe; }
    const SettingsValues& values() const { return m_values; }

    void setTheme(const QString& id);
    void setTextSize(TextSize size);
    void setAnimations(bool on);
    void setBackdrop(BackdropStyle style);
    void setBackdropEverywhere(bool on);
    void setOisAi(bool on);
    void setRememberMe(bool on);

    // QML sees text size and backdrop as indices into the label lists.
    int textSizeIndex() const { return int(m_values.textSize); }
    void setTextSizeIndex(int index);
    int backdropIndex() const { return int(m_values.backdrop); }
    void setBackdropIndex(int index);
    QStringList textSizeLabels() const;
    QStringList backdropLabels() const;

Q_SIGNALS:
    void changed();

private:
    void writeText(const QString& key, const QString& text);
    void writeBool(const QString& key, bool flag);

    PreferencesStore& m_store;
    SettingsValues m_values;
};

// Reads the seven settings from the store. Missing keys, values of another
// type and unknown names load as the defaults; nothing is written back.
SettingsValues readSettings(const PreferencesStore& store);
QCoro::Task<std::unique_ptr<SettingsController>> loadSettings(PreferencesStore& store);

} // namespace zv
