/*
 * Offers the settings controller to QML as a singleton; the engine gets the object already
 * published for it, or null if there is none.
 */
#pragma once

#include "core/settings/settings_controller.h"
#include "core/ui/scopes.h"

#include <QQmlEngine>

namespace zv {

// SettingsScope in QML: the engine's settings controller.
struct SettingsScopeForeign {
    Q_GADGET
    QML_FOREIGN(zv::SettingsController)
    QML_NAMED_ELEMENT(SettingsScope)
    QML_SINGLETON

public:
    static SettingsController* create(QQmlEngine* engine, QJSEngine*) {
        return scopeSingleton<SettingsController>(engine, scope_names::settings);
    }
};

} // namespace zv
