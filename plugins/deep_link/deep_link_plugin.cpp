/*
 * Offers the link the process was started with as a service of the engine. Registration copies the
 * engine's entry arguments into a QStringList, lets deepLinkFromArguments look for a link and
 * stores the result in a receiver. The registrar gets the receiver together with the function that
 * deletes it.
 */
#include "zelvora/deep_link_plugin.h"

#include "platform/desktop/deep_link_receiver.h"

#include <QStringList>

namespace {

// Links come in as program arguments: the system starts a new process for
// each one (there is no single-instance hand-over).
class ArgumentDeepLinkReceiver : public zv::DeepLinkReceiver {
public:
    explicit ArgumentDeepLinkReceiver(std::optional<QUrl> initial) : m_initial(std::move(initial)) {}
    std::optional<QUrl> initialLink() const override { return m_initial; }
    // The handler is kept but not called by this class: a later link starts another process.
    void setHandler(Handler handler) override { m_handler = std::move(handler); }

private:
    std::optional<QUrl> m_initial;
    Handler m_handler;
};

void destroyReceiver(void* service) {
    // The cast must name the type the pointer had when it became void*, which is why registration
    // holds it as DeepLinkReceiver*.
    delete static_cast<zv::DeepLinkReceiver*>(service);
}

} // namespace

extern "C" void DeepLinkPluginRegisterWithRegistrar(ZvPluginRegistrarRef registrar) {
    if (registrar == nullptr)
        return;
    ZvEngineRef engine = ZvPluginRegistrarGetEngine(registrar);
    QStringList arguments;
    for (int i = 0; i < ZvEngineGetEntryArgumentCount(engine); ++i)
        arguments << QString::fromUtf8(ZvEngineGetEntryArgument(engine, i));
    zv::DeepLinkReceiver* receiver = new ArgumentDeepLinkReceiver(zv::deepLinkFromArguments(arguments));
    ZvPluginRegistrarSetService(registrar, receiver, &destroyReceiver);
}
