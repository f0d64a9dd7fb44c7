#pragma once

#include "account/session_controller.h"
#include "core/ui/scopes.h"

#include <QQmlEngine>

namespace zv {

// SessionScope in QML: the engine's session controller.
struct SessionScopeForeign {
    Q_GADGET
    QML_FOREIGN(zv::SessionController)
    QML_NAMED_ELEMENT(SessionScope)
    QML_SINGLETON

public:
    static SessionController* create(QQmlEngine* engine, QJSEngine*) {
        return scopeSingleton<SessionController>(engine, scope_names::session);
    }
};

} // namespace zv
