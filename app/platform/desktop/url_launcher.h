#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace zv {

// Hands addresses to the system browser and local files to their default application.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // True when the system took the address. Only web and mail addresses are launched.
    virtual QCoro::Task<bool> launchUrl(QUrl url) = 0;
    // Opens a local file with the default application (for the media type, when
    // given): none when done, else the Turkish reason.
    virtual QCoro::Task<std::optional<QString>> openFile(QString path, QString mimeType = {}) = 0;
};

// Addresses the launcher hands on: http, https and mailto with a target. Other
// schemes (file:, custom handlers, javascript:) come from outside text and
// could start programs.
bool isLaunchableUrl(const QUrl& url);

} // namespace zv
