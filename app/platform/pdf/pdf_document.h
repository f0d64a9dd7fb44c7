#pragma once

#include "platform/base/error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace zv {

// A PDF file the engine could not open.
class PdfOpenError : public Error {
public:
    enum class Reason { FileNotFound, InvalidFormat, PasswordProtected, UnsupportedSecurity, Other };

    PdfOpenError(Reason reason, QString detail) : Error(std::move(detail)), m_reason(reason) {}
    Reason reason() const noexcept { return m_reason; }
    QString typeName() const override { return QStringLiteral("PdfOpenError"); }

private:
    Reason m_reason;
};

// The reason in a few Turkish words ("dosya parola korumalı"), for
// "PDF açılamadı: " + reason.
QString pdfOpenReasonText(PdfOpenError::Reason reason);

// The most pixels one rendered page may have, whatever its size or zoom
// (32 MiB at four bytes a pixel); a larger request is drawn smaller.
inline constexpr qint64 kPdfMaxRenderPixels = 8LL * 1024 * 1024;
inline constexpr int kPdfMaxRenderSide = 16384;

// Set to true to drop a render that has not started yet.
using PdfCancel = std::shared_ptr<std::atomic_bool>;

// A PDF opened on the PDF worker, the one thread where every engine call
// runs (the engine is not thread-safe). Copies share one open document; once
// the last copy goes, it is closed on the worker after the work queued for it.
class PdfDocument {
public:
    PdfDocument() = default;

    // Fail with PdfOpenError.
    static QCoro::Task<PdfDocument> open(QString path);
    static QCoro::Task<PdfDocument> openBytes(QByteArray bytes);

    bool isOpen() const { return m_shared != nullptr; }
    // The same open document (or both none).
    friend bool operator==(const PdfDocument& a, const PdfDocument& b) { return a.m_shared == b.m_shared; }
    int pageCount() const;
    // In points, as read when the file was opened; a page without a usable
    // size counts as A4.
    QSizeF pageSize(int page) const;

    // The page on white at that pixel size (kept within the bounds above, in
    // its aspect); a null image when the page cannot be drawn or the render
    // was cancelled before it started.
    QFuture<QImage> render(int page, QSize pixels, PdfCancel cancel = {}) const;
    QFuture<QString> pageText(int page) const;
    // Every page's text in page order (an empty text for a page without any).
    QFuture<QStringList> pageTexts() const;

    // The pixel size render() draws for a request.
    static QSize boundedRenderSize(QSize pixels);
    // Documents open on the worker now, of every handle.
    static int openCount();

    // What the copies share; made by the engine only.
    struct Shared;

private:
    explicit PdfDocument(std::shared_ptr<const Shared> shared) : m_shared(std::move(shared)) {}
    std::shared_ptr<const Shared> m_shared;
};

} // namespace zv
