/*
 * Uses the desktop plug-ins as an application module would, through interface pointers looked up
 * by plug-in name in a running process's engine. A test calls start first, which builds project,
 * controller and engine and registers the plug-ins; service then finds them, and TearDown takes
 * everything down. ZvEngineRun is not called here: results that come later are awaited with
 * runTask, and the file dialog is driven through its QObject properties, signals and methods
 * instead of by a user.
 */
#include "platform/desktop/deep_link_receiver.h"
#include "platform/desktop/file_selector.h"
#include "platform/desktop/service_registry.h"
#include "platform/desktop/url_launcher.h"
#include "platform/securestore/keychain_secure_store.h"

#include "zelvora/deep_link_plugin.h"
#include "zelvora/engine.h"
#include "zelvora/engine_qt.h"
#include "zelvora/file_selector_plugin.h"
#include "zelvora/secure_storage_plugin.h"
#include "zelvora/url_launcher_plugin.h"

#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QQuickWindow>
#include <QUrl>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A real engine over the stand-in module, with the four plug-ins registered
// in the host's order.
class Plugins : public ::testing::Test {
protected:
    // Called by each test instead of a SetUp, because the arguments differ and must be in the
    // project before the controller is created from it.
    void start(std::vector<std::string> arguments) {
        m_project = ZvEngineProjectCreate("/tmp/assets", "/tmp/icudtl.dat", ZV_TEST_MODULE);
        // These point into the strings of `arguments`, so they are valid only as long as that
        // vector is.
        std::vector<const char*> pointers;
        for (const auto& a : arguments)
            pointers.push_back(a.c_str());
        ZvEngineProjectSetEntryArguments(m_project, static_cast<int>(pointers.size()), pointers.data());
        m_controller = ZvViewControllerCreate(640, 360, m_project);
        m_engine = ZvViewControllerGetEngine(m_controller);
        ASSERT_NE(m_engine, nullptr);
        // The name given to the registrar is the key under which the service is found later;
        // service() must be called with the same constant.
        DeepLinkPluginRegisterWithRegistrar(ZvEngineGetRegistrarForPlugin(m_engine, zv::kDeepLinkPlugin));
        FileSelectorPluginRegisterWithRegistrar(
            ZvEngineGetRegistrarForPlugin(m_engine, zv::kFileSelectorPlugin));
        SecureStoragePluginRegisterWithRegistrar(
            ZvEngineGetRegistrarForPlugin(m_engine, zv::kSecureStoragePlugin));
        UrlLauncherPluginRegisterWithRegistrar(
            ZvEngineGetRegistrarForPlugin(m_engine, zv::kUrlLauncherPlugin));
    }
    // The reverse of start: the controller, which the engine was taken from, goes before the
    // project it was created with.
    void TearDown() override {
        ZvViewControllerDestroy(m_controller);
        ZvEngineProjectDestroy(m_project);
    }
    // The lookup gives a void*, so nothing checks the cast: T has to be the very interface
    // registered under `name`.
    template <typename T> T* service(const char* name) {
        return static_cast<T*>(ZvEngineLookupService(m_engine, name));
    }

    ZvEngineProjectRef m_project = nullptr;
    ZvViewControllerRef m_controller = nullptr;
    ZvEngineRef m_engine = nullptr;
};

TEST_F(Plugins, DeepLinkReceiverTakesTheStartLinkFromTheArguments) {
    // The first argument picks the test module's behaviour, so the link comes after it, behind an
    // unrelated flag that has to be skipped.
    start({"ok", "--x", "zelvora://auth/callback?code=7"});
    auto* links = service<zv::DeepLinkReceiver>(zv::kDeepLinkPlugin);
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->initialLink(), QUrl(QStringLiteral("zelvora://auth/callback?code=7")));
}

TEST_F(Plugins, DeepLinkReceiverWithoutALinkHasNone) {
    // A web address is no link of the app's scheme, so the receiver starts without one.
    start({"ok", "https://elsewhere.tr"});
    auto* links = service<zv::DeepLinkReceiver>(zv::kDeepLinkPlugin);
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->initialLink(), std::nullopt);
}

TEST_F(Plugins, SecureStorageIsTheKeychainStore) {
    start({"ok"});
    auto* store = service<zv::SecureStore>(zv::kSecureStoragePlugin);
    ASSERT_NE(store, nullptr);
    // The lookup only promises the interface; the dynamic_cast shows which class stands behind it
    // and gives access to its service name.
    auto* keychain = dynamic_cast<zv::KeychainSecureStore*>(store);
    ASSERT_NE(keychain, nullptr);
    EXPECT_EQ(keychain->service(), QStringLiteral("Zelvora"));
}

TEST_F(Plugins, UrlLauncherRefusesWhatItMustNotStart) {
    start({"ok"});
    auto* launcher = service<zv::UrlLauncher>(zv::kUrlLauncherPlugin);
    ASSERT_NE(launcher, nullptr);
    // The app's own scheme is refused here as well, and so is an empty address.
    for (const char* url : {"file:///bin/sh", "javascript:alert(1)", "zelvora://x", ""})
        EXPECT_FALSE(zv::test::runTask(launcher->launchUrl(QUrl(QString::fromUtf8(url))))) << url;
    // A missing file is reported as text, with or without a MIME type, and an empty path counts as
    // missing.
    EXPECT_EQ(zv::test::runTask(launcher->openFile(QStringLiteral("/nonexistent/ders.pdf"),
                                                   QStringLiteral("application/pdf"))),
              QStringLiteral("Dosya bulunamadı."));
    EXPECT_EQ(zv::test::runTask(launcher->openFile(QString())), QStringLiteral("Dosya bulunamadı."));
}

// Looks for the dialog by object name among the selector's descendants, since it may appear some
// time after the request. It tries 100 times with 20 ms between, about 2 seconds, then gives null,
// which callers must check.
QObject* openDialog(QObject* selector) {
    for (int i = 0; i < 100; ++i) {
        if (auto* dialog = selector->findChild<QObject*>(QStringLiteral("zvFileDialog")))
            return dialog;
        zv::test::settle(std::chrono::milliseconds(20));
    }
    return nullptr;
}

TEST_F(Plugins, FileSelectorGivesThePickedFileOrNoneOnCancel) {
    start({"ok"});
    auto* selector = service<zv::FileSelector>(zv::kFileSelectorPlugin);
    ASSERT_NE(selector, nullptr);
    // The interface pointer is cast across to QObject, which findChild needs to reach the dialog.
    auto* selectorObject = dynamic_cast<QObject*>(selector);
    ASSERT_NE(selectorObject, nullptr);
    const QList<zv::FileTypeGroup> pdf = {
        {QStringLiteral("PDF"), {QStringLiteral("application/pdf")}, {QStringLiteral("pdf")}}};

    // The call alone gets the dialog opened. Its task is kept and awaited only after the choice,
    // because waiting here would block with nobody to answer the dialog.
    auto picked = selector->openFile(QStringLiteral("PDF seç"), pdf);
    QObject* dialog = openDialog(selectorObject);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("PDF seç"));
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), QStringList{QStringLiteral("PDF (*.pdf)")});
    // A second request while the dialog is open is a cancel, not a second dialog.
    EXPECT_EQ(zv::test::runTask(selector->openFile(QStringLiteral("x"), pdf)), std::nullopt);
    zv::test::TempDir dir;
    // A folder with non-ASCII letters and a name with a space show that the path comes back
    // unchanged from its trip through a file URL.
    const QString file = dir.write(QStringLiteral("öğr/ders notu.pdf"), "%PDF-1.4");
    dialog->setProperty("selectedFile", QUrl::fromLocalFile(file));
    // The dialog closes with the user's choice (Qt's own accept() would take
    // it from a click in its file list).
    dialog->setProperty("selectedFile", QUrl::fromLocalFile(file));
    // Emits the signal by name, so selectedFile has to be set before this point.
    QMetaObject::invokeMethod(dialog, "accepted");
    const auto chosen = zv::test::runTask(std::move(picked));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->path, file);
    EXPECT_EQ(chosen->name, QStringLiteral("ders notu.pdf"));

    // A new request is accepted again once the first has been answered.
    auto cancelled = selector->openFile(QStringLiteral("PDF seç"), pdf);
    dialog = openDialog(selectorObject);
    ASSERT_NE(dialog, nullptr);
    QMetaObject::invokeMethod(dialog, "reject");
    EXPECT_EQ(zv::test::runTask(std::move(cancelled)), std::nullopt);
    // The dialog is gone after its answer, so a later openDialog cannot pick up an old one.
    EXPECT_EQ(selectorObject->findChild<QObject*>(QStringLiteral("zvFileDialog")), nullptr);
}

} // namespace
