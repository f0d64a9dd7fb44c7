#include "platform/pdf/pdf_text.h"

#include <QCoroFuture>
#include <QPdfDocument>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace zv {

namespace {

// One worker for every document: the engine is not made for parallel use.
QThreadPool& pdfWorker() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

struct Outcome {
    QPdfDocument::Error error = QPdfDocument::Error::None;
    int pageCount = 0;
    QStringList pages;
};

std::unique_ptr<QPdfDocument> openDocument(const QString& path, Outcome& outcome) {
    auto document = std::make_unique<QPdfDocument>();
    outcome.error = document->load(path);
    if (outcome.error != QPdfDocument::Error::None)
        return nullptr;
    outcome.pageCount = document->pageCount();
    return document;
}

// Plain functions with explicit arguments: they run on the worker thread.
Outcome readAllPages(QString path) {
    Outcome outcome;
    if (auto document = openDocument(path, outcome)) {
        outcome.pages.reserve(outcome.pageCount);
        for (int page = 0; page < outcome.pageCount; ++page)
            outcome.pages.append(document->getAllText(page).text());
        document->close();
    }
    return outcome;
}

Outcome countPages(QString path) {
    Outcome outcome;
    if (auto document = openDocument(path, outcome))
        document->close();
    return outcome;
}

void throwIfFailed(const Outcome& outcome, const QString& path) {
    using E = QPdfDocument::Error;
    using R = PdfOpenError::Reason;
    switch (outcome.error) {
    case E::None:
        return;
    case E::FileNotFound:
        throw PdfOpenError(R::FileNotFound, QStringLiteral("PDF dosyası bulunamadı: ") + path);
    case E::InvalidFileFormat:
        throw PdfOpenError(R::InvalidFormat, QStringLiteral("PDF dosyası bozuk: ") + path);
    case E::IncorrectPassword:
        throw PdfOpenError(R::PasswordProtected, QStringLiteral("PDF dosyası şifreli: ") + path);
    case E::UnsupportedSecurityScheme:
        throw PdfOpenError(R::UnsupportedSecurity,
                           QStringLiteral("PDF dosyasının güvenliği desteklenmiyor: ") + path);
    case E::Unknown:
    case E::DataNotYetAvailable:
        break;
    }
    throw PdfOpenError(R::Other, QStringLiteral("PDF dosyası açılamadı: ") + path);
}

} // namespace

QCoro::Task<QStringList> readPdfPageTexts(QString path) {
    QFuture<Outcome> future = QtConcurrent::run(&pdfWorker(), &readAllPages, path);
    Outcome outcome = co_await future;
    throwIfFailed(outcome, path);
    co_return std::move(outcome.pages);
}

QCoro::Task<int> readPdfPageCount(QString path) {
    QFuture<Outcome> future = QtConcurrent::run(&pdfWorker(), &countPages, path);
    const Outcome outcome = co_await future;
    throwIfFailed(outcome, path);
    co_return outcome.pageCount;
}

} // namespace zv
