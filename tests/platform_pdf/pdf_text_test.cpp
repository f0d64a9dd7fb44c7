/*
 * Checks the one-call readers that take a PDF's path and give its page texts or page count. The
 * tests write real PDFs into a temporary folder, start the reader's task and wait for it with
 * runTask. Page order, blank pages, overlapping reads and the reason carried by PdfOpenError are
 * covered; the encrypted file needs the qpdf program.
 */
#include "platform/pdf/pdf_text.h"
#include "platform_pdf/make_pdf.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <vector>

using namespace zv;
using zv::test::runTask;

namespace {

// Evens out the line breaks and spacing of extracted text before it is compared.
QString squeeze(QString text) {
    return text.simplified();
}

} // namespace

TEST(PdfText, ReadsEveryPageInOrderOffTheUiThread) {
    test::TempDir dir;
    const QString path = dir.file("notlar.pdf");
    // The empty entry becomes a blank page, which must keep its place in the list as an empty
    // text.
    ASSERT_TRUE(test::writeTextPdf(path, {"Birinci sayfa\nikinci satır", "", "Üçüncü sayfa: İğne ışık"}));

    const QStringList pages = runTask(readPdfPageTexts(path));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(squeeze(pages[0]), "Birinci sayfa ikinci satır");
    EXPECT_EQ(squeeze(pages[1]), "");
    EXPECT_EQ(squeeze(pages[2]), "Üçüncü sayfa: İğne ışık");
    EXPECT_EQ(runTask(readPdfPageCount(path)), 3);
}

TEST(PdfText, ReadsSeveralFilesAtOnce) {
    test::TempDir dir;
    std::vector<QCoro::Task<QStringList>> tasks;
    for (int i = 0; i < 4; ++i) {
        const QString path = dir.file(QStringLiteral("f%1.pdf").arg(i));
        ASSERT_TRUE(test::writeTextPdf(path, {QStringLiteral("dosya %1").arg(i)}));
        // A QCoro task starts when it is called, so four reads have begun before the first is
        // waited for.
        tasks.push_back(readPdfPageTexts(path));
    }
    // Results are taken in the order the files were made, whichever read ends first.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(squeeze(runTask(std::move(tasks[i]))[0]), QStringLiteral("dosya %1").arg(i));
}

TEST(PdfText, UnreadableFilesFailWithTheirReason) {
    test::TempDir dir;
    const QString good = dir.file("good.pdf");
    ASSERT_TRUE(test::writeTextPdf(good, {"Gizli notlar"}));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    // The whole file is read here so that its first third can serve as the truncated case.
    const QByteArray bytes = goodFile.readAll();

    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    ASSERT_FALSE(qpdf.isEmpty()) << "qpdf is needed to make the encrypted file";
    const QString locked = dir.file("locked.pdf");
    QProcess process;
    process.start(qpdf, {"--encrypt", "kullanici", "sahip", "256", "--", good, locked});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();

    using R = PdfOpenError::Reason;
    const struct {
        QString path;
        R reason;
    } cases[] = {
        {dir.file("yok.pdf"), R::FileNotFound},
        {dir.write("garbage.pdf", "bu bir PDF değil"), R::InvalidFormat},
        {dir.write("truncated.pdf", bytes.left(bytes.size() / 3)), R::InvalidFormat},
        {locked, R::PasswordProtected},
    };
    for (const auto& c : cases) {
        try {
            runTask(readPdfPageTexts(c.path));
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const PdfOpenError& e) {
            EXPECT_EQ(e.reason(), c.reason) << c.path.toStdString();
        }
        // The page count must refuse the same files; here just the exception's type is checked.
        EXPECT_THROW(runTask(readPdfPageCount(c.path)), PdfOpenError) << c.path.toStdString();
    }
}
