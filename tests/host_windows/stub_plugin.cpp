// A stand-in plug-in: registers a service that names the plug-in, so the
// stand-in engine's log shows which entry ran with which registrar, in order.
#include ZV_STUB_HEADER

extern "C" ZV_PLUGIN_EXPORT void ZV_STUB_ENTRY(ZvPluginRegistrarRef registrar) {
    static const char service[] = ZV_STUB_NAME;
    ZvPluginRegistrarSetService(registrar, const_cast<char*>(service), nullptr);
}
