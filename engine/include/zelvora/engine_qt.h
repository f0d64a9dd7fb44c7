// Qt-side access for plug-ins built against the Qt engine.
#pragma once

#include "zelvora/engine.h"

class QQmlEngine;
class QQuickWindow;

namespace zv::engine {

// The QML engine of the application, or null.
ZV_ENGINE_EXPORT QQmlEngine* qmlEngine(ZvEngineRef engine);
// The view's window (the parent for dialogs), or null.
ZV_ENGINE_EXPORT QQuickWindow* window(ZvEngineRef engine);

} // namespace zv::engine
