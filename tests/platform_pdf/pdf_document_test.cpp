// The PDF engine as the viewer uses it: a document opened from a file or
// from bytes, its page sizes, pages rendered and their text, refusals, and
// the document closed on the worker after the work queued for it.
#include "platform/pdf/pdf_document.h"
#include "platform_pdf/make_pdf.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QCoroFuture>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <vector>

using namespace zv;
using zv::test::runTask;

namespace {

// runTask drives a QCoro task, so this coroutine gives a plain future that shape. The future is
// taken by value and so lives in the coroutine's frame while it waits; a reference could dangle
// once the caller's temporary is gone.
template <typename T> QCoro::Task<T> awaited(QFuture<T> future) {
    co_return co_await future;
}

// Runs the wait to its end and returns the value, so a test body reads in straight lines. An
// exception stored in the future comes out of this call. An lvalue argument is copied as a handle
// to the same result.
template <typename T> T result(QFuture<T> future) {
    return runTask(awaited(std::move(future)));
}

// A file that cannot be opened gives the same empty array as an empty file, so callers check first
// that the file was written.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rendered pixel is compared with this colour exactly, so it has to stay a flat, opaque one.
const QColor kGreen(0, 160, 0);

// A three-page course PDF: A4, A5 landscape with a green band, A4.
QString writeCoursePdf(const test::TempDir& dir, const QString& name = QStringLiteral("ders.pdf")) {
    // An empty path means the write failed, which the tests assert on before using it. The middle
    // page differs from its neighbours in size and band, and the texts all differ, so a mixed-up
    // page index shows.
    const QString path = dir.file(name);
    const bool written = test::writePdf(path, {{QStringLiteral("Birinci sayfa\nikinci satır")},
                                               {QStringLiteral("Türev: eğim ve değişim"),
                                                QPageSize(QPageSize::A5), QPageLayout::Landscape, kGreen},
                                               {QStringLiteral("Üçüncü sayfa: İğne ışık")}});
    return written ? path : QString();
}

// A one-page PDF with that media box and nothing on it, written by hand.
QByteArray bareOnePagePdf(const QByteArray& mediaBox) {
    // Object numbers come from the position in this list, plus one. The references 2 0 R and 3 0 R
    // rely on that order, so a new object belongs at the end.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] >>",
    };
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the object's first
        // byte: the header line is 9 bytes long and object 1 starts at 9.
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // The table has one entry more than there are objects, 4 for these 3, because entry 0 is the
    // head of the free list. An entry is exactly 20 bytes, which is why a space stands before the
    // newline.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Offsets are padded to ten digits, so 9 becomes 0000000009.
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // A reader starts from the end of the file: startxref gives the byte offset of the table, and
    // the trailer names object 1 as the root.
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// Sizes match when both sides differ by less than one point, which leaves room for rounding when
// the PDF is written and read back.
bool near(QSizeF a, QSizeF b) {
    return qAbs(a.width() - b.width()) < 1 && qAbs(a.height() - b.height()) < 1;
}

} // namespace

TEST(PdfEngine, OpensFromAFileOrBytesWithPageSizesAndTexts) {
    test::TempDir dir;
    const QString path = writeCoursePdf(dir);
    ASSERT_FALSE(path.isEmpty());
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    // A5 is 420 x 595 points upright, so the transposed size is 595 x 420.
    const QSizeF a5Landscape = QPageSize(QPageSize::A5).size(QPageSize::Point).transposed();

    for (bool fromBytes : {false, true}) {
        SCOPED_TRACE(fromBytes ? "bytes" : "file");
        const PdfDocument document =
            fromBytes ? runTask(PdfDocument::openBytes(readAll(path))) : runTask(PdfDocument::open(path));
        ASSERT_TRUE(document.isOpen());
        ASSERT_EQ(document.pageCount(), 3);
        EXPECT_TRUE(near(document.pageSize(0), a4)) << document.pageSize(0).width();
        EXPECT_TRUE(near(document.pageSize(1), a5Landscape)) << document.pageSize(1).width();
        EXPECT_TRUE(near(document.pageSize(2), a4));
        // An index past the last page gives the default QSizeF, which is -1 x -1 and not 0 x 0.
        EXPECT_EQ(document.pageSize(3), QSizeF());
        // simplified() turns line breaks and runs of spaces into single spaces, so the check does
        // not depend on how the engine separates lines.
        EXPECT_EQ(result(document.pageText(1)).simplified(), QStringLiteral("Türev: eğim ve değişim"));
        const QStringList texts = result(document.pageTexts());
        ASSERT_EQ(texts.size(), 3);
        EXPECT_EQ(texts[0].simplified(), QStringLiteral("Birinci sayfa ikinci satır"));
        EXPECT_EQ(texts[2].simplified(), QStringLiteral("Üçüncü sayfa: İğne ışık"));
    }
}

TEST(PdfEngine, RendersAPageOnWhiteAtThePixelSizeAsked) {
    test::TempDir dir;
    const QString path = writeCoursePdf(dir);
    ASSERT_FALSE(path.isEmpty());
    const PdfDocument document = runTask(PdfDocument::open(path));
    // Page 2 is A5 landscape (595 x 420 points): drawn at two pixels a point.
    const QSize size(1191, 839);
    const QImage page = result(document.render(1, size));
    ASSERT_EQ(page.size(), size);
    const double perPoint = size.height() / document.pageSize(1).height();
    // The middle of the band is 300 + 30 = 330 points down, about pixel 659 at this scale, well
    // clear of the band's blended edges.
    const int bandY = int((test::kBandTop + test::kBandHeight / 2) * perPoint);
    EXPECT_EQ(QColor(page.pixel(size.width() / 2, bandY)), kGreen);
    EXPECT_EQ(QColor(page.pixel(size.width() / 2, int((test::kBandTop - 20) * perPoint))), QColor(Qt::white));
    EXPECT_EQ(QColor(page.pixel(2, 2)), QColor(Qt::white)) << "a page is drawn on white";
    // The text line near the top left has dark pixels.
    int dark = 0;
    // writePdf puts the first baseline 40 points inside the 20 point margins, so the text starts
    // at (60, 60) points. The window of 50 to 250 by 30 to 70 points holds it.
    for (int y = int(30 * perPoint); y < int(70 * perPoint); ++y)
        for (int x = int(50 * perPoint); x < int(250 * perPoint); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100) << "no text drawn";

    EXPECT_TRUE(result(document.render(3, size)).isNull()) << "a page past the end";
    EXPECT_TRUE(result(document.render(0, QSize(0, 100))).isNull());
    // The flag is already set when the render is asked for, so the result must be a null image
    // although page and size are valid.
    PdfCancel cancelled = std::make_shared<std::atomic_bool>(true);
    EXPECT_TRUE(result(document.render(0, size, cancelled)).isNull());
}

// Whatever the page size or zoom, no rendered image is over the bound.
TEST(PdfEngine, PageSizesAndRenderedImagesStayWithinBounds) {
    // Sizes with a side of zero or less give an invalid QSize. A side of 1 stays 1 when the other
    // is cut to the side limit. Larger requests shrink in proportion: 86400 x 3000 has the ratio
    // 28.8, and 15543 x 539 about 28.84.
    const struct {
        QSize asked;
        QSize drawn;
    } sizes[] = {
        {{1240, 1754}, {1240, 1754}},
        {{0, 500}, {}},
        {{-3, 500}, {}},
        {{1, 1000000}, {1, kPdfMaxRenderSide}},
        {{200000, 200000}, {2896, 2896}},
        {{86400, 3000}, {15543, 539}},
    };
    for (const auto& s : sizes) {
        const QSize drawn = PdfDocument::boundedRenderSize(s.asked);
        EXPECT_EQ(drawn, s.drawn) << s.asked.width() << "x" << s.asked.height();
        // The product is taken in 64 bits: an unbounded 200000 x 200000 would overflow an int and
        // could slip under the limit.
        EXPECT_LE(qint64(drawn.width()) * drawn.height(), kPdfMaxRenderPixels);
    }

    // Media boxes of no size (the engine takes a Letter page) or of an absurd one.
    const struct {
        QByteArray box;
        QSizeF points;
    } boxes[] = {
        {"0 0 0 0", {612, 792}},
        {"0 0 1000000 500", {14400, 500}},
    };
    for (const auto& b : boxes) {
        const PdfDocument document = runTask(PdfDocument::openBytes(bareOnePagePdf(b.box)));
        EXPECT_TRUE(near(document.pageSize(0), b.points)) << b.box.constData();
        // The page as the viewer asks for it at its largest zoom.
        const QSizeF shown = document.pageSize(0) * 6;
        const QImage page = result(document.render(0, shown.toSize()));
        ASSERT_FALSE(page.isNull()) << b.box.constData();
        EXPECT_LE(qint64(page.width()) * page.height(), kPdfMaxRenderPixels);
        // Whole-pixel sides shift the ratio a little, so one percent is allowed.
        EXPECT_NEAR(double(page.width()) / page.height(), shown.width() / shown.height(),
                    shown.width() / shown.height() * 0.01);
    }
}

TEST(PdfEngine, RefusesUnreadableFilesWithTheirReasonAndItsTurkishWords) {
    test::TempDir dir;
    const QString good = writeCoursePdf(dir);
    ASSERT_FALSE(good.isEmpty());
    const QByteArray bytes = readAll(good);
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    ASSERT_FALSE(qpdf.isEmpty()) << "qpdf is needed to make the encrypted file";
    const QString locked = dir.file("locked.pdf");
    QProcess process;
    process.start(qpdf, {"--encrypt", "kullanici", "sahip", "256", "--", good, locked});
    // This is false both when qpdf does not finish in 30 seconds and when it could not start; the
    // exit code means something only after it.
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();

    using R = PdfOpenError::Reason;
    // The cut file keeps its header but loses the cross-reference table at its end. The locked one
    // has a user password, so it cannot be opened without one.
    const struct {
        QByteArray bytes;
        R reason;
        const char* words;
    } cases[] = {
        {QByteArray(), R::InvalidFormat, "dosya biçimi geçersiz ya da dosya bozuk"},
        {"bu bir PDF değil", R::InvalidFormat, "dosya biçimi geçersiz ya da dosya bozuk"},
        {bytes.left(bytes.size() / 3), R::InvalidFormat, "dosya biçimi geçersiz ya da dosya bozuk"},
        {readAll(locked), R::PasswordProtected, "dosya parola korumalı"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        for (bool fromBytes : {false, true}) {
            const QString path = dir.write(QStringLiteral("kotu.pdf"), c.bytes);
            try {
                fromBytes ? runTask(PdfDocument::openBytes(c.bytes)) : runTask(PdfDocument::open(path));
                // Reached only when the open did not throw. ADD_FAILURE does not leave the test,
                // so the remaining cases still run.
                ADD_FAILURE() << "opened, from bytes: " << fromBytes;
            } catch (const PdfOpenError& e) {
                EXPECT_EQ(e.reason(), c.reason);
                EXPECT_EQ(pdfOpenReasonText(e.reason()), QString::fromUtf8(c.words));
            }
        }
    }
    try {
        runTask(PdfDocument::open(dir.file("yok.pdf")));
        ADD_FAILURE() << "opened a missing file";
    } catch (const PdfOpenError& e) {
        EXPECT_EQ(e.reason(), R::FileNotFound);
        EXPECT_EQ(pdfOpenReasonText(e.reason()), QStringLiteral("dosya bulunamadı"));
    }
    // No file above leads to these two reasons, so their words are checked directly.
    EXPECT_EQ(pdfOpenReasonText(R::UnsupportedSecurity),
              QStringLiteral("dosyanın şifreleme biçimi desteklenmiyor"));
    EXPECT_EQ(pdfOpenReasonText(R::Other), QStringLiteral("bilinmeyen bir hata oluştu"));
}

// The viewer lets go of a document while its pages are still being drawn:
// the renders queued before still get the open document, and it is closed
// after them.
TEST(PdfEngine, ADocumentLetGoClosesAfterTheWorkQueuedForIt) {
    test::TempDir dir;
    const QString path = writeCoursePdf(dir);
    ASSERT_FALSE(path.isEmpty());
    // The count is compared with its value at the start, so documents opened elsewhere in the
    // process do not matter.
    const int before = PdfDocument::openCount();
    std::vector<QFuture<QImage>> renders;
    QFuture<QStringList> texts;
    {
        const PdfDocument document = runTask(PdfDocument::open(path));
        // A copy shares the open document: the count goes up by one, not two. Both handles end
        // with this block, while the futures declared outside it live on.
        const PdfDocument copy = document;
        EXPECT_EQ(PdfDocument::openCount(), before + 1);
        for (int i = 0; i < 9; ++i)
            renders.push_back(copy.render(i % 3, QSize(900, 1270)));
        texts = document.pageTexts();
    }
    for (QFuture<QImage>& render : renders)
        EXPECT_FALSE(result(render).isNull());
    EXPECT_EQ(result(texts).size(), 3);
    // Work queued after the close runs after it.
    EXPECT_THROW(runTask(PdfDocument::open(dir.file("yok.pdf"))), PdfOpenError);
    // The failed open above was queued behind the close, so once it has thrown the close is done.
    // Without that wait the count could still be one higher.
    EXPECT_EQ(PdfDocument::openCount(), before);
}
