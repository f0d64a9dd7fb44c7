/*
 * Checks the helpers behind the desktop services (dialog filters, file names, launchable
 * addresses, start links) with tables of input, then the lookup of a service by name through a
 * module context, and last the fakes that answer in place of real services. No engine is made: the
 * module context is filled in by hand, and calls that finish later are run to their result by
 * runTask. Each test builds its own objects, so none relies on the order in which they run.
 */
#include "platform/desktop/deep_link_receiver.h"
#include "platform/desktop/fake_desktop_services.h"
#include "platform/desktop/file_selector.h"
#include "platform/desktop/service_registry.h"
#include "platform/desktop/url_launcher.h"

#include "support/run_task.h"

#include <gtest/gtest.h>

namespace {

TEST(FileDialogFilters, GroupsBecomeNameFilters) {
    const QList<zv::FileTypeGroup> groups = {
        {QStringLiteral("PDF"), {QStringLiteral("application/pdf")}, {QStringLiteral("pdf")}},
        {QStringLiteral("Kurulum dosyası / APK"), {}, {QStringLiteral("exe"), QStringLiteral(".apk")}},
        {QStringLiteral("Boş"), {}, {}},
    };
    // Three groups give two filters, since a group without extensions is left out. The MIME type
    // does not show up, and ".apk" becomes "*.apk" because its own dot is not doubled.
    EXPECT_EQ(
        zv::fileDialogNameFilters(groups),
        (QStringList{QStringLiteral("PDF (*.pdf)"), QStringLiteral("Kurulum dosyası / APK (*.exe *.apk)")}));
    EXPECT_TRUE(zv::fileDialogNameFilters({}).isEmpty());
}

TEST(FileDialogFilters, FileNameIsAfterTheLastSeparator) {
    // Both separators count, also when mixed: in C:\a/b\c.pdf the last one is the backslash before
    // c.pdf. A path without one is its own name, and a path ending in one has an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Users\\öğr\\ders notu.pdf", "ders notu.pdf"},
        {"/home/a/b.pdf", "b.pdf"},
        {"C:\\a/b\\c.pdf", "c.pdf"},
        {"plain.pdf", "plain.pdf"},
        {"C:\\dir\\", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(zv::fileNameOfPath(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

TEST(UrlLaunching, OnlyWebAndMailAddressesAreLaunchable) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.edu.tr/takvim", true},
        {"http://example.edu.tr", true},
        {"HTTPS://EXAMPLE.EDU.TR/", true},
        {"mailto:destek@example.edu.tr", true},
        {"https://", false},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ms-settings:privacy", false},
        {"C:\\Windows\\system32\\calc.exe", false},
        {"", false},
    };
    for (const auto& [text, launchable] : cases)
        EXPECT_EQ(zv::isLaunchableUrl(QUrl(QString::fromUtf8(text))), launchable) << text;
}

TEST(DeepLinks, TheFirstLinkOfTheAppsSchemeIsTaken) {
    using L = QStringList;
    EXPECT_EQ(zv::deepLinkFromArguments(L{}), std::nullopt);
    EXPECT_EQ(zv::deepLinkFromArguments(L{QStringLiteral("--flag"), QStringLiteral("https://x.tr/a")}),
              std::nullopt);
    EXPECT_EQ(
        zv::deepLinkFromArguments(L{QStringLiteral("x"), QStringLiteral("zelvora://auth/callback?code=1"),
                                    QStringLiteral("zelvora://second")}),
        QUrl(QStringLiteral("zelvora://auth/callback?code=1")));
    // QUrl lowercases the scheme when it parses, so the expected address is written in small
    // letters.
    EXPECT_EQ(zv::deepLinkFromArguments(L{QStringLiteral("ZELVORA://auth")}),
              QUrl(QStringLiteral("zelvora://auth")));
    // The whole scheme has to match; sharing its beginning is not enough.
    EXPECT_EQ(zv::deepLinkFromArguments(L{QStringLiteral("zelvora-evil://auth")}), std::nullopt);
}

TEST(ServiceLookup, FindsRegisteredServicesThroughTheModuleContext) {
    zv::fake::FakeUrlLauncher launcher;
    zv::fake::FakeServiceRegistry services;
    // The cast to the interface comes first because the lookup hands services back as void*: the
    // address must be that of the type lookupService asks for.
    services.services.insert(QByteArray(zv::kUrlLauncherPlugin), static_cast<zv::UrlLauncher*>(&launcher));

    ZvModuleContext context{};
    context.struct_size = sizeof(context);
    context.registry = &services;
    // Without captures the lambda converts to a plain function pointer, so the registry has to
    // come in through the void* argument.
    context.lookup_service = [](void* registry, const char* name) {
        return static_cast<zv::ServiceRegistry*>(registry)->find(name);
    };
    const zv::EngineServiceRegistry registry(context);
    zv::UrlLauncher* found = zv::lookupService<zv::UrlLauncher>(registry, zv::kUrlLauncherPlugin);
    ASSERT_EQ(found, &launcher);
    EXPECT_TRUE(zv::test::runTask(found->launchUrl(QUrl(QStringLiteral("https://a.tr")))));
    EXPECT_EQ(launcher.launched.size(), 1);
    EXPECT_EQ(zv::lookupService<zv::FileSelector>(registry, zv::kFileSelectorPlugin), nullptr);

    // A zeroed context has no lookup function; find then gives null instead of calling through it.
    ZvModuleContext empty{};
    EXPECT_EQ(zv::EngineServiceRegistry(empty).find(zv::kUrlLauncherPlugin), nullptr);
}

TEST(DesktopFakes, AnswerInOrderAndRecordCalls) {
    zv::fake::FakeFileSelector selector;
    // One answer is queued for two calls: the first takes it, the second finds none left and gives
    // nullopt, as a cancel would. Both are recorded.
    selector.answers.push_back(zv::SelectedFile{QStringLiteral("C:\\a\\b.pdf"), QStringLiteral("b.pdf")});
    const auto first = zv::test::runTask(selector.openFile(QStringLiteral("PDF seç"), {}));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->name, QStringLiteral("b.pdf"));
    EXPECT_EQ(zv::test::runTask(selector.openFile(QStringLiteral("PDF seç"), {})), std::nullopt);
    EXPECT_EQ(selector.calls.size(), 2);

    zv::fake::FakeDeepLinkReceiver links;
    QList<QUrl> seen;
    links.setHandler([&seen](const QUrl& url) { seen << url; });
    links.deliver(QUrl(QStringLiteral("zelvora://x")));
    EXPECT_EQ(seen, QList<QUrl>{QUrl(QStringLiteral("zelvora://x"))});
}

TEST(DesktopFakes, UrlLauncherGivesItsFailureOnEveryOpen) {
    zv::fake::FakeUrlLauncher launcher;
    // Unlike the selector's queued answers, this one is not used up: each open repeats it and it
    // is still set at the end.
    launcher.openError = QStringLiteral("Dosya bulunamadı.");
    for (const QString& path : {QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf")})
        EXPECT_EQ(zv::test::runTask(launcher.openFile(path, QString())), QStringLiteral("Dosya bulunamadı."))
            << path.toStdString();
    EXPECT_EQ(launcher.openError, QStringLiteral("Dosya bulunamadı."));
}

} // namespace
