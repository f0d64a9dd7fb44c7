#include "core/update/update_downloader.h"

#include "core/errors/app_error.h"
#include "platform/base/application_exit.h"
#include "platform/files/local_files.h"
#include "platform/tls/tls_trust.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace zv {
namespace {

const QString kFolderName = QStringLiteral("zv-update");

// Streams one reply into a file, with a connect and an idle timer and a
// bound on its size. Lives outside the coroutine so its signal handlers are
// plain members.
class DownloadJob : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Running, Done, HttpStatus, Network, Timeout, FileError, TooLarge };

    DownloadJob(QNetworkReply* reply, QString target, qint64 maxBytes, UpdateDownloader::Progress progress,
                std::chrono::milliseconds connectTimeout, std::chrono::milliseconds idleTimeout)
        : m_reply(reply), m_target(std::move(target)), m_maxBytes(maxBytes), m_progress(std::move(progress)),
          m_idleTimeout(idleTimeout) {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &DownloadJob::onTimeout);
        connect(reply, &QNetworkReply::metaDataChanged, this, &DownloadJob::onHead);
        connect(reply, &QNetworkReply::readyRead, this, &DownloadJob::onData);
        connect(reply, &QNetworkReply::finished, this, &DownloadJob::onFinished);
        m_timer.start(connectTimeout);
    }

    Outcome outcome = Outcome::Running;
    int status = 0;
    QString errorText;
    // Made once the answer is a 200; closed by the caller.
    std::unique_ptr<QFile> file;

Q_SIGNALS:
    void ended();

private:
    void onHead() {
        if (outcome != Outcome::Running || m_headSeen)
            return;
        m_headSeen = true;
        status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            finish(Outcome::HttpStatus);
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() >= 0)
            m_total = length.toLongLong();
        if (m_total && *m_total > m_maxBytes) {
            finish(Outcome::TooLarge);
            return;
        }
        // Only a 200 touches the target: a failed request keeps an earlier
        // download. The file is made new, so that nothing found under its
        // name (a link above all) is written through.
        QFile::remove(m_target);
        file = createNewFile(m_target, &errorText);
        if (!file) {
            finish(Outcome::FileError);
            return;
        }
        m_timer.start(m_idleTimeout);
    }

    void onData() {
        if (outcome != Outcome::Running)
            return;
        onHead();
        if (outcome != Outcome::Running)
            return;
        const QByteArray chunk = m_reply->readAll();
        if (chunk.isEmpty())
            return;
        if (m_received + chunk.size() > m_maxBytes) {
            finish(Outcome::TooLarge);
            return;
        }
        if (file->write(chunk) != chunk.size()) {
            errorText = file->errorString();
            finish(Outcome::FileError);
            return;
        }
        m_received += chunk.size();
        m_timer.start(m_idleTimeout);
        if (m_progress)
            m_progress(m_received, m_total);
    }

    void onFinished() {
        if (outcome != Outcome::Running)
            return;
        if (m_reply->error() == QNetworkReply::NoError) {
            onData();
            if (outcome != Outcome::Running)
                return;
            if (!m_headSeen)
                onHead();
            if (outcome == Outcome::Running)
                finish(Outcome::Done);
            return;
        }
        // A status answer with an error body still reports its status.
        const int code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (code != 0 && code != 200) {
            status = code;
            finish(Outcome::HttpStatus);
            return;
        }
        errorText = m_reply->errorString();
        finish(Outcome::Network);
    }

    void onTimeout() {
        if (outcome == Outcome::Running)
            finish(Outcome::Timeout);
    }

    void finish(Outcome result) {
        outcome = result;
        m_timer.stop();
        // Drop the connection at once; late signals are ignored by the outcome check.
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        Q_EMIT ended();
    }

    QNetworkReply* m_reply;
    QString m_target;
    qint64 m_maxBytes;
    UpdateDownloader::Progress m_progress;
    std::chrono::milliseconds m_idleTimeout;
    QTimer m_timer;
    bool m_headSeen = false;
    qint64 m_received = 0;
    std::optional<qint64> m_total;
};

// The SHA-256 of an open file, read from its start, against the expected hex text.
bool fileMatches(QFile* file, const QString& expected) {
    if (!file->seek(0))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(file))
        return false;
    return QString::fromLatin1(hash.result().toHex()) == expected.trimmed().toLower();
}

QCoro::Task<void> exitApplication(int code) {
    requestApplicationExit(code);
    co_return;
}

} // namespace

UpdateDownloader::UpdateDownloader(QObject* parent) : QObject(parent) {
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_network.setStrictTransportSecurityEnabled(true);
    launcher = [](const QString& program, const QStringList& arguments) -> std::optional<QString> {
        bool started = false;
        const QString error = defaultLaunch(program, arguments, &started);
        if (started)
            return std::nullopt;
        return error;
    };
    exit = exitApplication;
}

const QStringList& UpdateDownloader::installerArguments() {
    static const QStringList args{QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
                                  QStringLiteral("/NORESTART"), QStringLiteral("/SP-")};
    return args;
}

QString UpdateDownloader::defaultLaunch(const QString& program, const QStringList& arguments, bool* started) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    *started = process.startDetached();
    return *started ? QString() : process.errorString();
}

QCoro::Task<QString> UpdateDownloader::download(ReleaseInfo release, Progress progress) {
    const QUrl url(release.url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        throw AppError(QStringLiteral("Güncelleme adresi geçersiz."));
    // The version becomes part of the file name: dotted numbers only.
    if (!isValidReleaseVersion(release.version))
        throw AppError(QStringLiteral("Güncelleme adresi geçersiz."));

    // A new download lets go of the file held from the last one.
    m_verified.reset();
    m_verifiedPath.clear();
    // A folder of the user's own: in a temporary folder others can write to,
    // a folder or a link planted under the name would take the installer.
    const QString folder = privateFolder(temporaryFolder, kFolderName);
    if (folder.isEmpty())
        throw AppError(
            QStringLiteral("İndirme klasörü oluşturulamadı: ") +
            QDir(temporaryFolder.isEmpty() ? QDir::tempPath() : temporaryFolder).filePath(kFolderName));
    const QString target =
        QDir(folder).filePath(QStringLiteral("Zelvora-") + release.version + QStringLiteral(".exe"));

    QPointer<UpdateDownloader> self(this);
    co_await tls_trust::ready();
    if (!self)
        throw AppError(QStringLiteral("İnternet bağlantısı koptu, tekrar dene."));
    QNetworkRequest request(url);
    if (sslConfiguration)
        request.setSslConfiguration(*sslConfiguration);
    QNetworkReply* reply = m_network.get(request);
    DownloadJob job(reply, target, maxInstallerBytes, std::move(progress), connectTimeout, idleTimeout);
    if (job.outcome == DownloadJob::Outcome::Running)
        co_await qCoro(&job, &DownloadJob::ended);
    reply->deleteLater();
    if (job.file)
        job.file->close();

    switch (job.outcome) {
    case DownloadJob::Outcome::Done:
        break;
    case DownloadJob::Outcome::HttpStatus:
        throw AppError(QStringLiteral("İndirme başarısız (HTTP ") + QString::number(job.status) +
                       QStringLiteral(")."));
    case DownloadJob::Outcome::Timeout:
        throw AppError(QStringLiteral("İndirme zaman aşımına uğradı, tekrar dene."));
    case DownloadJob::Outcome::FileError:
        throw AppError(QStringLiteral("İndirilen dosya yazılamadı: ") + job.errorText);
    case DownloadJob::Outcome::TooLarge:
        if (job.file)
            QFile::remove(target);
        throw AppError(QStringLiteral("Güncelleme dosyası %1 MB sınırından büyük; indirme durduruldu.")
                           .arg(maxInstallerBytes / (1024 * 1024)));
    case DownloadJob::Outcome::Network:
    case DownloadJob::Outcome::Running:
        throw AppError(QStringLiteral("İnternet bağlantısı koptu, tekrar dene."));
    }

    // The digest is taken from the file as it is held open (on Windows
    // nobody may change it then), and the file stays held until the
    // installer starts: what runs is what was verified.
    QString openError;
    std::unique_ptr<QFile> held = openHeldFile(target, &openError);
    if (!held)
        throw AppError(QStringLiteral("İndirilen dosya yazılamadı: ") + openError);
    QFuture<bool> hashing = QtConcurrent::run(&fileMatches, held.get(), release.sha256);
    const bool verified = co_await hashing;
    if (!self)
        throw AppError(QStringLiteral("İnternet bağlantısı koptu, tekrar dene."));
    if (!verified) {
        held.reset();
        QFile::remove(target);
        throw AppError(
            QStringLiteral("İndirilen dosya doğrulanamadı (SHA-256 tutmuyor). Güvenlik için kurulmadı."));
    }
    m_verified = std::move(held);
    m_verifiedPath = target;
    co_return target;
}

QCoro::Task<bool> UpdateDownloader::verifySha256OnWorker(QString filePath, QString expected) {
    QFuture<bool> future = QtConcurrent::run(&UpdateDownloader::verifySha256, filePath, expected);
    const bool verified = co_await future;
    co_return verified;
}

bool UpdateDownloader::verifySha256(const QString& filePath, const QString& expected) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    const QString actual = QString::fromLatin1(hash.result().toHex());
    return actual == expected.trimmed().toLower();
}

QCoro::Task<void> UpdateDownloader::launchInstaller(QString filePath) {
    // Only the file this downloader verified and still holds is started.
    if (!m_verified || filePath != m_verifiedPath)
        throw AppError(QStringLiteral("Kurulum başlatılamadı: dosya indirilip doğrulanmadı."));
    const std::optional<QString> failure = launcher(filePath, installerArguments());
    if (failure)
        throw AppError(QStringLiteral("Kurulum başlatılamadı: ") + *failure);
    co_await exit(0);
}

} // namespace zv

#include "update_downloader.moc"
