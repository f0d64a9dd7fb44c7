#pragma once

#include "platform/pdf/pdf_document.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace zv {

// Opens the file on the PDF worker thread, reads every page's text in page
// order (an empty text for a page without any) and closes it again. Fails with
// PdfOpenError for a missing, broken or password-protected file.
QCoro::Task<QStringList> readPdfPageTexts(QString path);

// Opens the file on the PDF worker thread and gives its page count.
QCoro::Task<int> readPdfPageCount(QString path);

} // namespace zv
