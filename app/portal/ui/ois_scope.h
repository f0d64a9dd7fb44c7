#pragma once

#include "core/ui/scopes.h"
#include "portal/ois_controller.h"

#include <QQmlEngine>

namespace zv {

// OisScope in QML: the engine's portal controller.
struct OisScopeForeign {
    Q_GADGET
    QML_FOREIGN(zv::OisController)
    QML_NAMED_ELEMENT(OisScope)
    QML_SINGLETON

public:
    static OisController* create(QQmlEngine* engine, QJSEngine*) {
        return scopeSingleton<OisController>(engine, scope_names::ois);
    }
};

} // namespace zv
