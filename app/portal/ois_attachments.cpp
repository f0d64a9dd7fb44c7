/*
 * Turns a message attachment into a local file and hands it to the desktop. openAttachment runs
 * the chain: download through the controller, private folder, cleaned name, write, internet mark,
 * then the choice between opening the file and showing its folder. The cleaned name serves both
 * the path and the runnable check, so the check judges the name the file has on disk. Trouble with
 * the folder, the write or the opener comes back as text in the result, while a missing download
 * gives an empty one.
 */
#include "portal/ois_attachments.h"

#include "platform/base/debug_line.h"
#include "platform/files/local_files.h"
#include "portal/ois_controller.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

namespace zv {

namespace {

// Windows reserves these names whatever extension follows, so the part before the first dot is
// compared, in upper case and without outer blanks: "nul.tar.gz" gives "NUL" and matches.
bool isReservedDeviceName(const QString& name) {
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList fixed{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (fixed.contains(stem))
        return true;
    // COM0-COM9 and LPT0-LPT9, and with the superscript digits Windows also
    // reads as ports (COM¹, COM², COM³).
    if (stem.size() == 4 && (stem.startsWith(u"COM") || stem.startsWith(u"LPT"))) {
        // The size test above makes index 3 valid and lets longer names pass: "COM1.txt" is
        // reserved, "COM10.txt" is not.
        const char16_t digit = stem.at(3).unicode();
        return (digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' ||
               digit == u'\u00B3';
    }
    return false;
}

constexpr int maxNameLength = 120;

} // namespace

// The order of the steps matters: characters are replaced first, then the end is trimmed, then
// device names are prefixed, and the length is cut last so that the added underscore counts
// towards the limit.
QString sanitizeAttachmentName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
        // Each refused character becomes one underscore, so "a/b:c.pdf" turns into "a_b_c.pdf".
        // The category test adds the control characters from 0x80 to 0x9F to the ones named by
        // value.
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F ||
            c.category() == QChar::Other_Control)
            out.append(u'_');
        else
            out.append(c);
    }
    // Windows drops trailing dots and blanks when it creates a file, so the name on disk would
    // differ from the one used here. This also empties "." and "..", which then become "ek".
    while (!out.isEmpty() && (out.endsWith(u'.') || out.endsWith(u' ')))
        out.chop(1);
    if (out.isEmpty())
        return QStringLiteral("ek");
    if (isReservedDeviceName(out))
        out.prepend(u'_');
    if (out.size() > maxNameLength) {
        const qsizetype dot = out.lastIndexOf(u'.');
        // An extension counts as one when the dot is not the first character and it has at most 16
        // characters, dot included. A name of 200 characters ending in ".pdf" keeps its first 116
        // and those 4, 120 in all; a longer ending is cut like the rest of the name.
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
    // The kinds Windows itself holds unsafe to open from the internet (the
    // attachment manager's high-risk list and the kinds mail clients block),
    // and the programs, scripts and packages of the other desktops.
    static const QSet<QString> runnable{
        // programs, libraries, installers and their packages
        "exe", "com", "scr", "pif", "cpl", "dll", "sys", "ocx", "drv", "msi", "msp", "mst", "msu", "msix",
        "msixbundle", "appx", "appxbundle", "appinstaller", "application", "appref-ms", "xbap", "gadget",
        "diagcab", "diagcfg", "diagpkg", "xll", "wll", "ade", "adp", "mad", "maf", "mag", "mam", "maq", "mar",
        "mas", "mat", "mau", "mav", "maw", "mda", "mdb", "mde", "mdt", "mdw", "mdz", "accda", "accdb",
        "accde", "accdr", "accdu", "ops", "pcd", "prf", "prg", "pst", "ppam", "xlam",
        // scripts and what runs them
        "bat", "cmd", "ps1", "ps1xml", "ps2", "ps2xml", "psc1", "psc2", "psd1", "psm1", "pssc", "cdxml", "vb",
        "vbe", "vbs", "vbp", "js", "jse", "ws", "wsc", "wsf", "wsh", "hta", "htc", "sct", "shb", "shs", "msh",
        "msh1", "msh2", "mshxml", "msh1xml", "msh2xml", "mcf", "csh", "ksh", "bas", "fxp", "jar", "jnlp",
        "py", "pyc", "pyo", "pyw", "pyz", "pyzw", "pl", "rb", "php", "tcl", "sh", "bash", "run", "bin",
        "command", "xnk", "vsmacros", "vsw", "vsto",
        // shortcuts, settings and help files that carry commands or code
        "lnk", "url", "website", "scf", "reg", "inf", "ins", "isp", "its", "chm", "hlp", "hpj", "cnt", "grp",
        "rdp", "library-ms", "settingcontent-ms", "search-ms", "searchconnector-ms", "theme", "themepack",
        "desktopthemepack", "printerexport", "webpnp", "osd", "plg", "tmp", "cer", "crt", "der",
        // disk images and packages of the other desktops
        "iso", "img", "vhd", "vhdx", "deb", "rpm", "apk", "appimage", "desktop", "app", "pkg", "dmg"};
    // Looks at what follows the last dot, in lower case: "notes.pdf.EXE" gives "exe" and is
    // runnable. A name without a dot has an empty suffix and is not in the set.
    return runnable.contains(QFileInfo(fileName).suffix().toLower());
}

QString attachmentFolder(const QString& tempRoot) {
    return privateFolder(tempRoot, QStringLiteral("ois-ekler"));
}

// Success means that the system took the request; the application may still fail afterwards.
// fromLocalFile keeps characters such as "#" in the path from being read as parts of a URL.
QString DesktopFileOpener::openFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path))
               ? QString()
               : QStringLiteral("varsayılan uygulama başlatılamadı");
}

QString DesktopFileOpener::showFolder(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? QString()
                                                                : QStringLiteral("klasör açılamadı");
}

// The attachment and the root are taken by value because the coroutine outlasts the call
// expression; `opener` is a reference and has to live until the task ends.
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
    // QSaveFile writes to a temporary file and renames it in commit(), so a failed or short write
    // leaves an earlier file of the same name as it was, and a successful one replaces it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        co_return AttachmentOpenResult{{}, QStringLiteral("Dosya açılamadı: dosya yazılamadı")};
    // What a lecturer sends is a file from the internet: on Windows, SmartScreen
    // and Office's protected view then treat it as such.
    if (!markAsFromInternet(path))
        debugLine(QStringLiteral("Ek internetten gelmiş olarak işaretlenemedi: ") + name);
    // Testing the cleaned name matters: "a.exe." has an empty suffix as sent, but is stored as
    // "a.exe".
    if (isRunnableFileType(name)) {
        const QString failure = opener.showFolder(folder);
        if (!failure.isEmpty())
            co_return AttachmentOpenResult{path, QStringLiteral("Dosya açılamadı: ") + failure};
        co_return AttachmentOpenResult{
            path, QStringLiteral("Bu dosya bilgisayarında program çalıştırabilir; güvenliğin için doğrudan "
                                 "açılmadı, bulunduğu klasör gösterildi: ") +
                      name};
    }
    // The path is returned even when opening fails, as the file has been written by then.
    const QString failure = opener.openFile(path);
    if (!failure.isEmpty())
        co_return AttachmentOpenResult{path, QStringLiteral("Dosya açılamadı: ") + failure};
    co_return AttachmentOpenResult{path, {}};
}

} // namespace zv
