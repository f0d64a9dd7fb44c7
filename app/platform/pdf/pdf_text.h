#pragma once

#include "platform/base/error.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace zv {

// A PDF file the engine could not open.
class PdfOpenError : public Error {
public:
    // Unavailable: this build has no PDF engine (Qt for Windows built with
    // mingw-w64 has no QtPdf).
    enum class Reason { FileNotFound, InvalidFormat, PasswordProtected, UnsupportedSecurity, Unavailable, Other };

    PdfOpenError(Reason reason, QString detail) : Error(std::move(detail)), m_reason(reason) {}
    Reason reason() const noexcept { return m_reason; }
    QString typeName() const override { return QStringLiteral("PdfOpenError"); }

private:
    Reason m_reason;
};

// Whether this build can open PDF files at all (viewer and page text).
bool pdfEngineAvailable();

// What the program says where it would open a PDF and cannot.
QString pdfEngineMissingText();

// Opens the file on the PDF worker thread, reads every page's text in page
// order (an empty text for a page without any) and closes it again. Fails with
// PdfOpenError for a missing, broken or password-protected file.
QCoro::Task<QStringList> readPdfPageTexts(QString path);

// Opens the file on the PDF worker thread and gives its page count.
QCoro::Task<int> readPdfPageCount(QString path);

} // namespace zv
