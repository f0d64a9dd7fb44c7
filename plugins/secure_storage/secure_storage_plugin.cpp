/*
 * Registers a KeychainSecureStore as the engine's secure store and hands the registrar the
 * function that deletes it through its base type.
 */
#include "zelvora/secure_storage_plugin.h"

#include "platform/securestore/keychain_secure_store.h"

namespace {

void destroyStore(void* service) {
    delete static_cast<zv::SecureStore*>(service);
}

} // namespace

extern "C" void SecureStoragePluginRegisterWithRegistrar(ZvPluginRegistrarRef registrar) {
    if (registrar == nullptr)
        return;
    zv::SecureStore* store = new zv::KeychainSecureStore;
    ZvPluginRegistrarSetService(registrar, store, &destroyStore);
}
