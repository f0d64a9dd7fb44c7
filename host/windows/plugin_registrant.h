#pragma once

#include "zelvora/engine.h"

namespace zv::host {

// The platform plug-ins, in their fixed order: deep links, file selector,
// secure store, URL launcher.
void registerPlugins(ZvPluginRegistryRef registry);

} // namespace zv::host
