/*
 * Lets the engine open web links and local files with the desktop's own programs. Both methods
 * finish without suspending. launchUrl answers with a bool, while openFile answers with a message
 * for the user, or with nothing when it worked.
 */
#include "zelvora/url_launcher_plugin.h"

#include "platform/desktop/url_launcher.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

class DesktopUrlLauncher : public zv::UrlLauncher {
public:
    QCoro::Task<bool> launchUrl(QUrl url) override {
        // Checked before the desktop sees the URL: one that isLaunchableUrl turns down opens
        // nothing.
        if (!zv::isLaunchableUrl(url))
            co_return false;
        co_return QDesktopServices::openUrl(url);
    }

    QCoro::Task<std::optional<QString>> openFile(QString path, QString) override {
        const QFileInfo file(path);
        // isFile is false for a folder as well as for a missing path, so both get the "not found"
        // text.
        if (path.isEmpty() || !file.isFile())
            co_return QStringLiteral("Dosya bulunamadı.");
        // The path is made absolute because a file URL has no working directory to resolve a
        // relative one against.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
            co_return QStringLiteral("Bu dosyayı açacak bir uygulama bulunamadı.");
        co_return std::nullopt;
    }
};

void destroyLauncher(void* service) {
    delete static_cast<zv::UrlLauncher*>(service);
}

} // namespace

extern "C" void UrlLauncherPluginRegisterWithRegistrar(ZvPluginRegistrarRef registrar) {
    if (registrar == nullptr)
        return;
    zv::UrlLauncher* launcher = new DesktopUrlLauncher;
    ZvPluginRegistrarSetService(registrar, launcher, &destroyLauncher);
}
