/*
 * Supplies the theme and backdrop pickers with their choices, the current choice and the tile
 * layout. Both models share a base that finds the settings controller and passes on its change
 * signal. A choice is only written to the settings; the models keep no copy, so the current value
 * is read from there each time.
 */
#include "shell/nav/pickers.h"

#include "core/settings/backdrop_style.h"
#include "core/settings/settings_controller.h"
#include "core/theme/theme_palette.h"
#include "core/ui/scopes.h"

#include <QVariantMap>

namespace zv {

int pickerColumns(double width) {
    return width >= 900 ? 4 : width >= 600 ? 3 : 2;
}

double pickerTileWidth(double width) {
    const int n = pickerColumns(width);
    // Between n tiles lie n - 1 gaps: at 620 wide there are 3 tiles, which share what two gaps
    // leave over.
    return (width - (n - 1) * kPickerGap) / n;
}

QList<ThemeChoice> themeChoices() {
    // "system" is not a palette, so it is added by hand ahead of the real ones.
    QList<ThemeChoice> out{{QStringLiteral("system"), QStringLiteral("Sistem"), QStringLiteral("Otomatik")}};
    for (const ThemePalette& p : themePalettes())
        out.append({p.id, p.label, p.dark() ? QStringLiteral("Koyu") : QStringLiteral("Açık")});
    return out;
}

QList<BackdropChoice> backdropChoices() {
    QList<BackdropChoice> out;
    // Relies on the styles being numbered from 0 without holes, because the index is cast straight
    // to a style.
    for (int i = 0; i < kBackdropStyleCount; ++i)
        out.append({i, backdropStyleLabel(BackdropStyle(i)), backdropStyleIcon(BackdropStyle(i))});
    return out;
}

SettingsPickerModel::SettingsPickerModel(SettingsController* settings, QObject* parent) : QObject(parent) {
    if (settings)
        attach(settings);
}

void SettingsPickerModel::componentComplete() {
    // A controller passed to the constructor is kept; the lookup only fills the gap.
    if (!m_settings)
        attach(scopeFor<SettingsController>(this, scope_names::settings));
}

SettingsController* SettingsPickerModel::settings() const {
    return m_settings;
}

void SettingsPickerModel::attach(SettingsController* settings) {
    m_settings = settings;
    // Any settings change is passed on, not just a theme or backdrop one, so a listener may read
    // the same value again.
    if (m_settings)
        connect(m_settings, &SettingsController::changed, this, &SettingsPickerModel::changed);
    // Sent even without a controller, so that bindings made earlier read their values again.
    Q_EMIT changed();
}

QVariantList ThemePickerModel::options() const {
    QVariantList out;
    for (const ThemeChoice& o : themeChoices())
        out.append(QVariantMap{{QStringLiteral("id"), o.id},
                               {QStringLiteral("name"), o.name},
                               {QStringLiteral("mode"), o.mode}});
    return out;
}

QString ThemePickerModel::current() const {
    // Without settings the first entry of the list counts as chosen.
    return settings() ? settings()->theme() : QStringLiteral("system");
}

void ThemePickerModel::choose(const QString& id) {
    // The id goes on as given, without a check against the list.
    if (settings())
        settings()->setTheme(id);
}

QVariantList BackdropPickerModel::options() const {
    QVariantList out;
    for (const BackdropChoice& o : backdropChoices())
        out.append(QVariantMap{{QStringLiteral("style"), o.style},
                               {QStringLiteral("label"), o.label},
                               {QStringLiteral("icon"), o.icon}});
    return out;
}

int BackdropPickerModel::current() const {
    return settings() ? int(settings()->backdrop()) : int(BackdropStyle::Aurora);
}

void BackdropPickerModel::choose(int style) {
    // The number comes from outside as a plain int, so it is checked before the cast; -1 or the
    // style count itself is ignored.
    if (settings() && style >= 0 && style < kBackdropStyleCount)
        settings()->setBackdrop(BackdropStyle(style));
}

} // namespace zv
