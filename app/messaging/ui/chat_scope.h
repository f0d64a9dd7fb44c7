#pragma once

#include "core/ui/scopes.h"
#include "messaging/messaging_controller.h"

#include <QQmlEngine>

namespace zv {

// ChatScope in QML: the engine's messaging controller.
struct ChatScopeForeign {
    Q_GADGET
    QML_FOREIGN(zv::MessagingController)
    QML_NAMED_ELEMENT(ChatScope)
    QML_SINGLETON

public:
    static MessagingController* create(QQmlEngine* engine, QJSEngine*) {
        return scopeSingleton<MessagingController>(engine, scope_names::chat);
    }
};

} // namespace zv
