#pragma once

#include "zelvora/app_module.h"

namespace zv {

// Plug-in names: the host registers each service under its plug-in's name.
inline constexpr const char* kDeepLinkPlugin = "deep_link";
inline constexpr const char* kFileSelectorPlugin = "file_selector";
inline constexpr const char* kSecureStoragePlugin = "secure_storage";
inline constexpr const char* kUrlLauncherPlugin = "url_launcher";

// Where the application finds the plug-ins' services.
class ServiceRegistry {
public:
    virtual ~ServiceRegistry() = default;
    virtual void* find(const char* pluginName) const = 0;
};

// The engine's registry, through the module's context.
class EngineServiceRegistry : public ServiceRegistry {
public:
    explicit EngineServiceRegistry(const ZvModuleContext& context) : m_context(context) {}
    void* find(const char* pluginName) const override;

private:
    const ZvModuleContext& m_context;
};

// The service of a plug-in as the interface it registered (FileSelector for
// "file_selector", ...), or null when the plug-in is not there.
template <typename Interface>
Interface* lookupService(const ServiceRegistry& registry, const char* pluginName) {
    return static_cast<Interface*>(registry.find(pluginName));
}

} // namespace zv
