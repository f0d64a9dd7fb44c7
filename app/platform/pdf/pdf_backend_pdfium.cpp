// The engine on Windows: PDFium's C API (pdfium.dll beside the program).
// PDFium is not thread-safe: every call here comes from the PDF worker.
#include "platform/pdf/pdf_backend.h"

#include <QDir>
#include <QFileInfo>

#include <fpdf_text.h>
#include <fpdfview.h>

#include <vector>

namespace zv::pdfbackend {

namespace {

// The static local runs the lambda on the first call alone, so both open functions can call this
// every time and the library is still set up once, before any load.
void initialiseOnce() {
    static const bool initialised = [] {
        FPDF_LIBRARY_CONFIG config{};
        config.version = 2;
        FPDF_InitLibraryWithConfig(&config);
        return true;
    }();
    Q_UNUSED(initialised);
}

// PDFium keeps one last error, so this has to follow the failed load directly, before another call
// can replace it. An empty path stands for a load from memory, where a missing file cannot be the
// cause.
PdfOpenError::Reason lastReason(const QString& path) {
    using R = PdfOpenError::Reason;
    switch (FPDF_GetLastError()) {
    case FPDF_ERR_FILE:
        // Also a file that is there and cannot be read.
        return path.isEmpty() || QFileInfo::exists(path) ? R::Other : R::FileNotFound;
    case FPDF_ERR_FORMAT:
        return R::InvalidFormat;
    case FPDF_ERR_PASSWORD:
        return R::PasswordProtected;
    case FPDF_ERR_SECURITY:
        return R::UnsupportedSecurity;
    default:
        return R::Other;
    }
}

// Owns a loaded page for one scope, so every early return in render() and text() closes it.
// Copying is deleted because two copies would close the same handle twice. A failed load leaves
// null, which callers test through get().
class Page {
public:
    Page(FPDF_DOCUMENT document, int index) : m_page(FPDF_LoadPage(document, index)) {}
    ~Page() {
        if (m_page != nullptr)
            FPDF_ClosePage(m_page);
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    FPDF_PAGE get() const { return m_page; }

private:
    FPDF_PAGE m_page;
};

class PdfiumDocument final : public Document {
public:
    PdfiumDocument(FPDF_DOCUMENT document, QByteArray bytes)
        : m_bytes(std::move(bytes)), m_document(document) {}
    // The destructor body runs before the members go, so m_bytes is still there while the document
    // closes.
    ~PdfiumDocument() override { FPDF_CloseDocument(m_document); }

    int pageCount() override { return FPDF_GetPageCount(m_document); }

    QSizeF pageSize(int page) override {
        FS_SIZEF size{};
        if (!FPDF_GetPageSizeByIndexF(m_document, page, &size))
            return {};
        return QSizeF(size.width, size.height);
    }

    QImage render(int index, QSize pixels) override {
        const Page page(m_document, index);
        if (page.get() == nullptr)
            return {};
        QImage image(pixels, QImage::Format_RGB32);
        if (image.isNull())
            return {};
        const int w = image.width(), h = image.height();
        // The bitmap wraps the image's own memory, so PDFium draws straight into it without a
        // copy. BGRx is how RGB32 lies in little-endian memory, and the stride comes from Qt so
        // that both agree on where a row starts.
        FPDF_BITMAP bitmap =
            FPDFBitmap_CreateEx(w, h, FPDFBitmap_BGRx, image.bits(), int(image.bytesPerLine()));
        if (bitmap == nullptr)
            return {};
        // A new QImage has uninitialised pixels and the page is blended over what is there, so
        // white goes down first.
        FPDFBitmap_FillRect(bitmap, 0, 0, w, h, 0xFFFFFFFF);
        FPDF_RenderPageBitmap(bitmap, page.get(), 0, 0, w, h, 0, FPDF_ANNOT);
        // Frees the wrapper only; the pixels belong to the image.
        FPDFBitmap_Destroy(bitmap);
        return image;
    }

    QString text(int index) override {
        const Page page(m_document, index);
        if (page.get() == nullptr)
            return {};
        FPDF_TEXTPAGE text = FPDFText_LoadPage(page.get());
        if (text == nullptr)
            return {};
        QString result;
        const int count = FPDFText_CountChars(text);
        if (count > 0) {
            // UTF-16 with a closing NUL, which the count written includes.
            std::vector<unsigned short> buffer(size_t(count) + 1);
            const int written = FPDFText_GetText(text, 0, count, buffer.data());
            // For 5 characters the buffer has 6 units and 6 are written, of which 5 go into the
            // string. A count of 1 is the NUL alone.
            if (written > 1)
                result = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), written - 1);
        }
        // Closed by hand before the page it came from, which goes at the end of the scope.
        FPDFText_ClosePage(text);
        return result;
    }

private:
    // What a document loaded from memory reads, for as long as it is open.
    QByteArray m_bytes;
    FPDF_DOCUMENT m_document;
};

} // namespace

Opened openFile(const QString& path) {
    initialiseOnce();
    Opened opened;
    // PDFium takes the path in UTF-8 and opens it with the wide-character calls.
    const QByteArray utf8 = QDir::toNativeSeparators(path).toUtf8();
    FPDF_DOCUMENT document = path.isEmpty() ? nullptr : FPDF_LoadDocument(utf8.constData(), nullptr);
    if (document == nullptr) {
        opened.reason = path.isEmpty() ? PdfOpenError::Reason::FileNotFound : lastReason(path);
        return opened;
    }
    opened.document = std::make_unique<PdfiumDocument>(document, QByteArray());
    return opened;
}

Opened openBytes(QByteArray bytes) {
    initialiseOnce();
    Opened opened;
    // PDFium reads this buffer in place. Moving the QByteArray into the document below hands over
    // the same heap block, so the address stays valid.
    FPDF_DOCUMENT document = FPDF_LoadMemDocument64(bytes.constData(), size_t(bytes.size()), nullptr);
    if (document == nullptr) {
        opened.reason = lastReason(QString());
        return opened;
    }
    opened.document = std::make_unique<PdfiumDocument>(document, std::move(bytes));
    return opened;
}

} // namespace zv::pdfbackend
