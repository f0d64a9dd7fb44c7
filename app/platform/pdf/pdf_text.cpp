/*
 * Opens a PDF by path and takes its page texts or page count in coroutines; the document lives in
 * their frame, and an open failure reaches whoever awaits them.
 */
#include "platform/pdf/pdf_text.h"

#include <QCoroFuture>

namespace zv {

QCoro::Task<QStringList> readPdfPageTexts(QString path) {
    auto opening = PdfDocument::open(std::move(path));
    const PdfDocument document = co_await std::move(opening);
    QFuture<QStringList> reading = document.pageTexts();
    const QStringList pages = co_await reading;
    co_return pages;
}

QCoro::Task<int> readPdfPageCount(QString path) {
    auto opening = PdfDocument::open(std::move(path));
    const PdfDocument document = co_await std::move(opening);
    co_return document.pageCount();
}

} // namespace zv
