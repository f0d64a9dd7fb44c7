// Stand-ins for the plug-ins' services, for tests of the application.
#pragma once

#include "platform/desktop/deep_link_receiver.h"
#include "platform/desktop/file_selector.h"
#include "platform/desktop/service_registry.h"
#include "platform/desktop/url_launcher.h"

#include <QList>
#include <QMap>

#include <deque>

namespace zv::fake {

class FakeFileSelector : public FileSelector {
public:
    struct Call {
        QString title;
        QList<FileTypeGroup> groups;
    };
    // Answers in order; with none queued the user cancels.
    std::deque<std::optional<SelectedFile>> answers;
    QList<Call> calls;

    QCoro::Task<std::optional<SelectedFile>> openFile(QString title, QList<FileTypeGroup> groups) override {
        calls.append(Call{title, groups});
        std::optional<SelectedFile> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
};

class FakeUrlLauncher : public UrlLauncher {
public:
    QList<QUrl> launched;
    QList<QString> opened;
    bool launchResult = true;
    std::optional<QString> openError; // the reason openFile reports, if any

    QCoro::Task<bool> launchUrl(QUrl url) override {
        launched.append(url);
        co_return launchResult;
    }
    QCoro::Task<std::optional<QString>> openFile(QString path, QString) override {
        opened.append(path);
        const std::optional<QString> reason = openError; // co_return of a member would move it out
        co_return reason;
    }
};

class FakeDeepLinkReceiver : public DeepLinkReceiver {
public:
    std::optional<QUrl> initial;
    Handler handler;

    std::optional<QUrl> initialLink() const override { return initial; }
    void setHandler(Handler h) override { handler = std::move(h); }
    // A link arriving while the program runs.
    void deliver(const QUrl& url) {
        if (handler)
            handler(url);
    }
};

class FakeServiceRegistry : public ServiceRegistry {
public:
    QMap<QByteArray, void*> services;
    void* find(const char* pluginName) const override { return services.value(QByteArray(pluginName)); }
};

} // namespace zv::fake
