#include "portal/ois_attachments.h"

#include "portal/ois_controller.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace zv {

namespace {

bool isReservedDeviceName(const QString& name) {
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList fixed{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (fixed.contains(stem))
        return true;
    if (stem.size() == 4 && (stem.startsWith(u"COM") || stem.startsWith(u"LPT")))
        return stem.at(3) >= u'0' && stem.at(3) <= u'9';
    return false;
}

constexpr int maxNameLength = 120;

} // namespace

QString sanitizeAttachmentName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F ||
            c.category() == QChar::Other_Control)
            out.append(u'_');
        else
            out.append(c);
    }
    while (!out.isEmpty() && (out.endsWith(u'.') || out.endsWith(u' ')))
        out.chop(1);
    if (out.isEmpty())
        return QStringLiteral("ek");
    if (isReservedDeviceName(out))
        out.prepend(u'_');
    if (out.size() > maxNameLength) {
        const qsizetype dot = out.lastIndexOf(u'.');
        const QString ext = dot > 0 && out.size() - dot <= 16 ? out.mid(dot) : QString();
        out = out.left(maxNameLength - ext.size()) + ext;
        while (out.endsWith(u'.') || out.endsWith(u' '))
            out.chop(1);
        // The cut may leave only dots and blanks.
        if (out.isEmpty())
            return QStringLiteral("ek");
    }
    return out;
}

bool isRunnableFileType(const QString& fileName) {
    static const QStringList runnable{
        "exe",  "com",  "scr",        "pif", "bat",      "cmd",     "msi",        "msp",
        "msix", "appx", "appxbundle", "msc", "cpl",      "dll",     "sys",        "ocx",
        "ps1",  "psm1", "psd1",       "vbs", "vbe",      "js",      "jse",        "wsf",
        "wsh",  "hta",  "lnk",        "url", "scf",      "reg",     "inf",        "jar",
        "sh",   "bash", "run",        "bin", "py",       "pyw",     "pl",         "rb",
        "php",  "deb",  "rpm",        "apk", "appimage", "desktop", "command",    "app",
        "pkg",  "dmg",  "iso",        "img", "vhd",      "vhdx",    "library-ms", "settingcontent-ms"};
    return runnable.contains(QFileInfo(fileName).suffix().toLower());
}

QString attachmentFolder(const QString& tempRoot) {
    const QString root = tempRoot.isEmpty() ? QDir::tempPath() : tempRoot;
    const QString path = QDir(root).filePath(QStringLiteral("ois-ekler"));
    const QFileInfo info(path);
    bool ours = false;
    if (!info.exists() && !info.isSymLink()) {
        ours = QDir().mkpath(path);
    } else if (info.isDir() && !info.isSymLink()) {
#ifdef Q_OS_UNIX
        ours = info.ownerId() == ::getuid();
#else
        ours = true;
#endif
    }
    if (!ours) {
        // Someone else's folder (or a link): never write into it.
        QTemporaryDir fresh(QDir(root).filePath(QStringLiteral("ois-ekler-XXXXXX")));
        if (!fresh.isValid())
            return {};
        fresh.setAutoRemove(false);
        QFile::setPermissions(fresh.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return fresh.path();
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QString DesktopFileOpener::openFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path))
               ? QString()
               : QStringLiteral("varsayılan uygulama başlatılamadı");
}

QString DesktopFileOpener::showFolder(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? QString()
                                                                : QStringLiteral("klasör açılamadı");
}

QCoro::Task<AttachmentOpenResult> openAttachment(OisController& controller, OisAttachment attachment,
                                                 FileOpener& opener, QString tempRoot) {
    QPointer<OisController> guard(&controller);
    auto download = controller.downloadAttachment(attachment.url);
    const std::optional<QByteArray> bytes = co_await std::move(download);
    if (!bytes || !guard)
        co_return AttachmentOpenResult{};
    const QString folder = attachmentFolder(tempRoot);
    if (folder.isEmpty())
        co_return AttachmentOpenResult{{}, QStringLiteral("Dosya açılamadı: ek klasörü oluşturulamadı")};
    const QString name = sanitizeAttachmentName(attachment.name);
    const QString path = QDir(folder).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        co_return AttachmentOpenResult{{}, QStringLiteral("Dosya açılamadı: dosya yazılamadı")};
    if (isRunnableFileType(name)) {
        const QString failure = opener.showFolder(folder);
        if (!failure.isEmpty())
            co_return AttachmentOpenResult{path, QStringLiteral("Dosya açılamadı: ") + failure};
        co_return AttachmentOpenResult{
            path, QStringLiteral("Bu dosya bilgisayarında program çalıştırabilir; güvenliğin için doğrudan "
                                 "açılmadı, bulunduğu klasör gösterildi: ") +
                      name};
    }
    const QString failure = opener.openFile(path);
    if (!failure.isEmpty())
        co_return AttachmentOpenResult{path, QStringLiteral("Dosya açılamadı: ") + failure};
    co_return AttachmentOpenResult{path, {}};
}

} // namespace zv
