/*
 * Fails both PDF reads with Unavailable; the co_return after each throw makes them coroutines, so
 * awaiting delivers the error.
 */
#include "platform/pdf/pdf_text.h"

namespace zv {

QCoro::Task<QStringList> readPdfPageTexts(QString) {
    throw PdfOpenError(PdfOpenError::Reason::Unavailable, pdfEngineMissingText());
    co_return {};
}

QCoro::Task<int> readPdfPageCount(QString) {
    throw PdfOpenError(PdfOpenError::Reason::Unavailable, pdfEngineMissingText());
    co_return 0;
}

} // namespace zv
