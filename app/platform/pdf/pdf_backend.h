#pragma once

// The engine behind PdfDocument, one per system (QtPdf on Linux, PDFium's C
// API on Windows). Called on the PDF worker thread only.
#include "platform/pdf/pdf_document.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

namespace zv::pdfbackend {

class Document {
public:
    virtual ~Document() = default;
    virtual int pageCount() = 0;
    // In points; an empty size when the engine has none.
    virtual QSizeF pageSize(int page) = 0;
    // The page filling an RGB32 image of that size on white; null on failure.
    virtual QImage render(int page, QSize pixels) = 0;
    virtual QString text(int page) = 0;
};

struct Opened {
    std::unique_ptr<Document> document;
    PdfOpenError::Reason reason = PdfOpenError::Reason::Other; // when there is none
};

Opened openFile(const QString& path);
// The engine keeps the bytes for as long as the document is open.
Opened openBytes(QByteArray bytes);

} // namespace zv::pdfbackend
