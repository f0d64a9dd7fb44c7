#pragma once

#include "core/update/release_info.h"

#include <QCoroTask>
#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zv {

// Downloads an installer, checks its digest and starts it. Holds no state of
// its own beyond the long-lived network manager and its settings.
class UpdateDownloader : public QObject {
    Q_OBJECT
public:
    using Progress = std::function<void(qint64 received, std::optional<qint64> total)>;
    // Starts a program detached; returns an error text when it could not start.
    using Launcher =
        std::function<std::optional<QString>(const QString& program, const QStringList& arguments)>;
    // Ends the application once the installer runs (after pending writes are flushed).
    using Exit = std::function<QCoro::Task<void>(int code)>;

    explicit UpdateDownloader(QObject* parent = nullptr);

    // Writes the release's installer to <temp>/zv-update/Zelvora-<version>.exe
    // (a folder private to the user, the file made new) and returns its path;
    // throws AppError. An answer past maxInstallerBytes is stopped and its file
    // deleted; a file whose digest does not match is deleted. A verified file
    // is held open until the next download, for launchInstaller.
    QCoro::Task<QString> download(ReleaseInfo release, Progress progress);
    // SHA-256 of the file, read as a stream, against the expected hex text.
    static bool verifySha256(const QString& filePath, const QString& expected);
    // verifySha256 on a worker thread: an installer is large, the window must not wait.
    static QCoro::Task<bool> verifySha256OnWorker(QString filePath, QString expected);
    // Starts the installer with the silent-install switches and ends the
    // application; throws AppError when it cannot start, or when `filePath`
    // is not the file the last download verified and holds.
    QCoro::Task<void> launchInstaller(QString filePath);

    static const QStringList& installerArguments();
    static QString defaultLaunch(const QString& program, const QStringList& arguments, bool* started);

    // Settings; tests shorten the waits and inject the platform steps.
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(20)};
    std::chrono::milliseconds idleTimeout{std::chrono::seconds(30)};
    // The largest installer taken; a longer answer is stopped.
    qint64 maxInstallerBytes = qint64(512) * 1024 * 1024;
    QString temporaryFolder;                           // empty: the system's temporary folder
    std::optional<QSslConfiguration> sslConfiguration; // empty: the process-wide default
    Launcher launcher;
    Exit exit;

private:
    QNetworkAccessManager m_network;
    std::unique_ptr<QFile> m_verified;
    QString m_verifiedPath;
};

} // namespace zv
