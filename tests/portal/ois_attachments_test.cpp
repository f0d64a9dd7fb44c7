/*
 * Checks how a portal attachment gets from a link to a file on disk. The first tests cover the
 * parts: turning a server-given name into a usable file name, spotting types that run code, and
 * preparing a private folder. The last one joins them, downloading from a fake portal over TLS
 * through a connected controller, with an opener that records calls instead of starting programs.
 */
#include "portal/ois_attachments.h"

#include "platform/prefs/memory_preferences_store.h"
#include "portal/ois_controller.h"
#include "support/portal/fake_portal.h"
#include "support/portal/test_tls.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zv;
using zv::test::runTask;

// Characters that cannot stand in a file name become one underscore each, trailing dots and spaces
// go, reserved Windows device names get a leading underscore, and a name with nothing left becomes
// "ek".
TEST(AttachmentNames, SanitiserTable) {
    // The long rows fix the limit at 120 characters: 300 letters plus ".pdf" shrink to 116 plus 4,
    // keeping the extension. The row of 130 dots shows the order of steps: the cut comes before
    // trailing dots are dropped, otherwise the letters at the end would have kept the dots in
    // place.
    const struct {
        QString in, out;
    } cases[] = {
        {"Vize programı.pdf", "Vize programı.pdf"},
        {"ders:1/2.pdf", "ders_1_2.pdf"},
        {"..\\..\\boot.ini", ".._.._boot.ini"},
        {"", "ek"},
        {".", "ek"},
        {"..", "ek"},
        {"not. . .", "not"},
        {QString::fromUtf8("a\tb\u0001c\u007f.txt"), "a_b_c_.txt"},
        {"CON", "_CON"},
        {"com1.txt", "_com1.txt"},
        {"LPT9.pdf", "_LPT9.pdf"},
        {"COMX.txt", "COMX.txt"},
        // superscript digits name the same ports to Windows
        {QString::fromUtf8("COM\u00b9.txt"), QString::fromUtf8("_COM\u00b9.txt")},
        {QString::fromUtf8("com\u00b2"), QString::fromUtf8("_com\u00b2")},
        {QString::fromUtf8("LPT\u00b3.pdf"), QString::fromUtf8("_LPT\u00b3.pdf")},
        {QString::fromUtf8("COM\u2074.txt"), QString::fromUtf8("COM\u2074.txt")},
        {"a*b?c\"d<e>f|g", "a_b_c_d_e_f_g"},
        {QString(300, u'x') + ".pdf", QString(116, u'x') + ".pdf"},
        // the cut to the length limit leaves only dots
        {QString(130, u'.') + QString(20, u'a'), "ek"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitizeAttachmentName(c.in), c.out) << c.in.toStdString();
}

TEST(AttachmentNames, RunnableTypes) {
    // Programs, scripts and shortcuts, and the other kinds Windows holds
    // unsafe to open: help files, click-once applications, add-ins,
    // troubleshooting packs, remote desktop files, settings shortcuts.
    for (const char* name : {"kur.EXE",
                             "a.msi",
                             "b.bat",
                             "c.ps1",
                             "d.lnk",
                             "e.js",
                             "f.vbs",
                             "g.sh",
                             "h.url",
                             "ders.chm",
                             "uygulama.appref-ms",
                             "kur.application",
                             "hesap.xll",
                             "onar.diagcab",
                             "baglan.rdp",
                             "ayar.settingcontent-ms",
                             "klasor.library-ms",
                             "ara.search-ms",
                             "eklenti.xlam",
                             "sertifika.crt",
                             "tema.themepack",
                             "sayfa.hta",
                             "is.wsf",
                             "kabuk.scf",
                             "kayit.reg",
                             "paket.msix",
                             "disk.vhdx",
                             "kurulum.appinstaller",
                             "yardim.hlp"})
        EXPECT_TRUE(isRunnableFileType(QString::fromLatin1(name))) << name;
    // Ordinary documents, media and archives must still open directly. The bare name "exe" has no
    // extension, so it does not count as a program.
    for (const char* name : {"notlar.pdf", "odev.docx", "resim.png", "arsiv.zip", "exe", "tablo.xlsx",
                             "sunum.pptx", "metin.txt", "video.mp4"})
        EXPECT_FALSE(isRunnableFileType(QString::fromLatin1(name))) << name;
}

#ifdef Q_OS_UNIX
// The folder has a fixed name under the given root and gives group and others no access. When
// something else already holds that name, a different path is returned.
TEST(AttachmentFolder, PrivateAndOnlyOurs) {
    const auto mode = [](const QString& p) {
        // Masks out the owner's bits, so an empty result means that nobody but the owner has
        // access.
        return QFileInfo(p).permissions() &
               (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    };
    zv::test::TempDir root;
    const QString fresh = attachmentFolder(root.path());
    EXPECT_EQ(fresh, root.file("ois-ekler"));
    EXPECT_EQ(mode(fresh), QFileDevice::Permissions());
    // Opens the folder to everyone, so the next call has to tighten an existing folder and not
    // just create new ones correctly.
    QFile::setPermissions(fresh, QFileDevice::Permissions(0x7777));
    EXPECT_EQ(attachmentFolder(root.path()), fresh);
    EXPECT_EQ(mode(fresh), QFileDevice::Permissions());

    // a link planted under the name is never followed
    zv::test::TempDir other;
    zv::test::TempDir linkRoot;
    // Without the link the call below would simply create the normal folder and the checks would
    // say nothing about links.
    ASSERT_TRUE(QFile::link(other.path(), linkRoot.file("ois-ekler")));
    const QString instead = attachmentFolder(linkRoot.path());
    // The replacement must be a real, private directory, not merely a different string.
    EXPECT_FALSE(instead.isEmpty());
    EXPECT_NE(instead, linkRoot.file("ois-ekler"));
    EXPECT_TRUE(QFileInfo(instead).isDir());
    EXPECT_EQ(mode(instead), QFileDevice::Permissions());

    // A plain file under the name cannot serve as a folder either, so its path must not be
    // returned.
    zv::test::TempDir fileRoot;
    fileRoot.write("ois-ekler", "bir dosya");
    EXPECT_NE(attachmentFolder(fileRoot.path()), fileRoot.file("ois-ekler"));
}
#endif

namespace {

// Keeps the paths it is given and starts nothing. An empty string from openFile means success;
// setting failure makes later openings report that text.
struct RecordingOpener : FileOpener {
    QStringList opened, shown;
    QString failure;
    QString openFile(const QString& path) override {
        opened.append(path);
        return failure;
    }
    QString showFolder(const QString& path) override {
        shown.append(path);
        return {};
    }
};

// Trusts the test certificate authority, which lets the client accept the fake portal's TLS
// certificate.
QCoro::Task<OisTrustContext> testTrust() {
    co_return OisTrustContext{{zv::test::testTls().ca}};
}

} // namespace

// Four downloads share one controller and one opener, so the recorded lists grow from step to step
// and the order of the blocks matters.
TEST(OpenAttachment, WritesOpensOrShowsTheFolder) {
    zv::test::FakePortal portal;
    OisClient client(OisClientConfig{portal.base(), &testTrust, {}, {}});
    OisController controller(client, nullptr);
    // The attachments are fetched through this controller, so it has to be connected before the
    // first one.
    runTask(controller.loadCaptcha());
    runTask(controller.connect("20210042", "p", "dogru"));
    zv::test::TempDir tmp;
    RecordingOpener opener;
    const QString url = portal.url("/sistem/mesaj/ek/1").toString();

    // The colon and the slash each turn into an underscore while the space stays, so the slash
    // cannot create a subfolder.
    AttachmentOpenResult r =
        runTask(openAttachment(controller, {"Vize: program/1.pdf", url}, opener, tmp.path()));
    EXPECT_EQ(r.path, tmp.file("ois-ekler/Vize_ program_1.pdf"));
    EXPECT_TRUE(r.notice.isEmpty());
    EXPECT_EQ(opener.opened, QStringList{r.path});
    QFile written(r.path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), zv::test::FakePortal::attachmentBytes);

    // A runnable type is not handed to the opener. The count stays at 1 from the first download,
    // the folder is shown instead, and the notice names the file.
    r = runTask(openAttachment(controller, {"kurulum.exe", url}, opener, tmp.path()));
    EXPECT_EQ(opener.opened.size(), 1); // not opened
    EXPECT_EQ(opener.shown, QStringList{tmp.file("ois-ekler")});
    EXPECT_TRUE(r.notice.contains("kurulum.exe"));

    // From here each opening fails. The empty name also exercises the "ek" fallback through the
    // whole path.
    opener.failure = QStringLiteral("uygulama yok");
    r = runTask(openAttachment(controller, {"", url}, opener, tmp.path()));
    EXPECT_EQ(r.path, tmp.file("ois-ekler/ek"));
    EXPECT_EQ(r.notice, QString::fromUtf8("Dosya açılamadı: uygulama yok"));
    EXPECT_TRUE(QFile::exists(r.path)); // a failed opening leaves the file

    // A link to another host yields no path, and the reason is found on the controller, not in the
    // result's notice.
    r = runTask(openAttachment(controller, {"x.pdf", "https://evil.test/x.pdf"}, opener, tmp.path()));
    EXPECT_TRUE(r.path.isEmpty());
    EXPECT_EQ(controller.error(), QString::fromUtf8("Bu bağlantı OİS dışına çıkıyor."));
}
