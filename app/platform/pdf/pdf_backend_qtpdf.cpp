// The engine on Linux: QtPdf's QPdfDocument, made, used and deleted on the
// PDF worker thread.
#include "platform/pdf/pdf_backend.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>

namespace zv::pdfbackend {

namespace {

// The switch names each value and has no default, so a compiler can warn when the enum gains one.
// Those without a counterpart leave the switch and become Other.
PdfOpenError::Reason reasonOf(QPdfDocument::Error error) {
    using E = QPdfDocument::Error;
    using R = PdfOpenError::Reason;
    switch (error) {
    case E::FileNotFound:
        return R::FileNotFound;
    case E::InvalidFileFormat:
        return R::InvalidFormat;
    case E::IncorrectPassword:
        return R::PasswordProtected;
    case E::UnsupportedSecurityScheme:
        return R::UnsupportedSecurity;
    case E::None:
    case E::Unknown:
    case E::DataNotYetAvailable:
        break;
    }
    return R::Other;
}

// QtPdf draws on transparent: laid on white in place, the image is RGB32.
void onWhite(QImage& image) {
    // The sum below holds only for channels already multiplied by their alpha.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // White shows through by whatever the alpha leaves free. A half-transparent red,
            // stored as (128, 0, 0) with alpha 128, gets 127 added to each channel and becomes
            // (255, 127, 127). A premultiplied channel is at most its alpha, so no sum passes 255.
            const int under = 255 - qAlpha(p);
            line[x] = qRgb(qRed(p) + under, qGreen(p) + under, qBlue(p) + under);
        }
    }
    // qRgb has set every alpha to 255, so the pixels already fit RGB32 and only the label changes.
    image.reinterpretAsFormat(QImage::Format_RGB32);
}

class QtPdfDocument final : public Document {
public:
    QtPdfDocument(std::unique_ptr<QPdfDocument> document, std::unique_ptr<QBuffer> bytes)
        : m_bytes(std::move(bytes)), m_document(std::move(document)) {}
    ~QtPdfDocument() override { m_document->close(); }

    int pageCount() override { return m_document->pageCount(); }
    QSizeF pageSize(int page) override { return m_document->pagePointSize(page); }

    QImage render(int page, QSize pixels) override {
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        QImage image = m_document->render(page, pixels, options);
        // An image of another size counts as a failure, so a caller gets exactly the size it asked
        // for or null.
        if (image.isNull() || image.size() != pixels)
            return {};
        onWhite(image);
        return image;
    }

    QString text(int page) override { return m_document->getAllText(page).text(); }

private:
    // The bytes outlive the document that reads them.
    std::unique_ptr<QBuffer> m_bytes;
    // Members are destroyed in reverse order, so this has to stay declared after m_bytes.
    std::unique_ptr<QPdfDocument> m_document;
};

// The common end of both open functions. Loading has to be over by now, since any status but Ready
// is taken as a failure. The buffer is null for a document read from a file.
Opened opened(std::unique_ptr<QPdfDocument> document, std::unique_ptr<QBuffer> bytes) {
    Opened result;
    if (document->status() != QPdfDocument::Status::Ready) {
        result.reason = reasonOf(document->error());
        return result;
    }
    result.document = std::make_unique<QtPdfDocument>(std::move(document), std::move(bytes));
    return result;
}

} // namespace

Opened openFile(const QString& path) {
    auto document = std::make_unique<QPdfDocument>();
    document->load(path);
    return opened(std::move(document), nullptr);
}

Opened openBytes(QByteArray bytes) {
    auto buffer = std::make_unique<QBuffer>();
    // QBuffer ignores setData once it is open, so the bytes go in first.
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    auto document = std::make_unique<QPdfDocument>();
    // A device with every byte in it loads at once.
    document->load(buffer.get());
    return opened(std::move(document), std::move(buffer));
}

} // namespace zv::pdfbackend
