/*
 * Runs PDF engine work on one worker thread and hands the results back as futures. Opening loads
 * the document there, reads its page sizes once and keeps it in the worker's table under an id.
 * Handles share that id and the sizes, not the engine object, so page counts and sizes are
 * answered on the caller's thread, while drawing and text are queued and look the id up when their
 * turn comes. When the last handle goes, one more queued job takes the document out of the table.
 */
#include "platform/pdf/pdf_document.h"

#include "platform/pdf/pdf_backend.h"

#include <QCoroFuture>
#include <QMutex>
#include <QPromise>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <unordered_map>

namespace zv {

namespace {

// The one thread of every engine call, which runs them in the order they
// were asked for: a document's close runs after the work queued before it.
class PdfWorker {
public:
    static PdfWorker& instance() {
        // Never destroyed: a handle may still close its document as the process ends.
        static PdfWorker* worker = new PdfWorker;
        return *worker;
    }

    // Callable from any thread. The queue changes under the mutex, so the worker cannot miss a job
    // between finding the queue empty and going to sleep.
    void post(std::function<void()> job) {
        QMutexLocker lock(&m_mutex);
        m_jobs.push_back(std::move(job));
        m_wake.wakeOne();
    }

    // On the worker only, as every call below.
    quint64 keep(std::unique_ptr<pdfbackend::Document> document) {
        // Ids start at 1, which leaves 0 to mean that nothing was kept.
        const quint64 id = ++m_lastId;
        m_documents.emplace(id, std::move(document));
        m_open.fetch_add(1);
        return id;
    }
    // The pointer is good for the rest of the calling job: a close is a job of its own on the same
    // thread and cannot come in between.
    pdfbackend::Document* find(quint64 id) const {
        const auto it = m_documents.find(id);
        return it == m_documents.end() ? nullptr : it->second.get();
    }
    void close(quint64 id) {
        if (m_documents.erase(id) > 0)
            m_open.fetch_sub(1);
    }
    int openCount() const { return m_open.load(); }

private:
    PdfWorker() {
        m_thread = QThread::create([this] { loop(); });
        m_thread->setObjectName(QStringLiteral("zv-pdf"));
        m_thread->start();
    }

    void loop() {
        for (;;) {
            // Declared inside the loop so that a finished job's captures, its promise among them,
            // are released before the next wait.
            std::function<void()> job;
            {
                QMutexLocker lock(&m_mutex);
                // A wait can end without a job being there, so the queue is tested again.
                while (m_jobs.empty())
                    m_wake.wait(&m_mutex);
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // Runs with the mutex released. Callers can go on posting meanwhile, and a job that
            // drops the last handle posts a close itself, which would deadlock if the lock were
            // still held.
            job();
        }
    }

    QThread* m_thread = nullptr;
    QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<std::function<void()>> m_jobs;
    // Touched on the worker alone, so it has no lock; m_open is atomic because other threads read
    // it.
    std::unordered_map<quint64, std::unique_ptr<pdfbackend::Document>> m_documents;
    quint64 m_lastId = 0;
    std::atomic<int> m_open{0};
};

// The job's result through a future, which is always finished: an exception
// of the engine's own code (an allocation refused) gives T's empty value.
template <typename T> QFuture<T> onWorker(std::function<T()> job) {
    // std::function needs a callable it can copy and QPromise can only be moved, hence the shared
    // pointer.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    PdfWorker::instance().post([promise, job = std::move(job)] {
        T result{};
        try {
            result = job();
        } catch (...) {
        }
        promise->addResult(std::move(result));
        promise->finish();
    });
    return future;
}

// A finished future of a value (the answer to a call that needs no engine).
template <typename T> QFuture<T> readyFuture(T value) {
    QPromise<T> promise;
    QFuture<T> future = promise.future();
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return future;
}

// A page size the viewer can lay out: a missing or absurd one counts as A4,
// and no side is beyond the format's own limit of 200 inches.
QSizeF usableSize(QSizeF points) {
    // 200 inches at 72 points each.
    constexpr double kLimit = 14400;
    // NaN compares false with everything, so the sign tests alone would let it through.
    if (!std::isfinite(points.width()) || !std::isfinite(points.height()) || points.width() <= 0 ||
        points.height() <= 0)
        return QSizeF(595.276, 841.89);
    // Each side is clamped by itself: 0.5 by 20000 becomes 1 by 14400.
    return QSizeF(std::clamp(points.width(), 1.0, kLimit), std::clamp(points.height(), 1.0, kLimit));
}

QString detailText(PdfOpenError::Reason reason, const QString& path) {
    using R = PdfOpenError::Reason;
    QString text;
    switch (reason) {
    case R::FileNotFound:
        text = QStringLiteral("PDF dosyası bulunamadı");
        break;
    case R::InvalidFormat:
        text = QStringLiteral("PDF dosyası bozuk");
        break;
    case R::PasswordProtected:
        text = QStringLiteral("PDF dosyası şifreli");
        break;
    case R::UnsupportedSecurity:
        text = QStringLiteral("PDF dosyasının güvenliği desteklenmiyor");
        break;
    case R::Other:
        text = QStringLiteral("PDF dosyası açılamadı");
        break;
    }
    return path.isEmpty() ? text : text + QStringLiteral(": ") + path;
}

} // namespace

struct PdfDocument::Shared {
    quint64 id = 0;
    QList<QSizeF> sizes;

    ~Shared() {
        if (id == 0)
            return;
        // Copied because this object is gone by the time the job runs.
        const quint64 closing = id;
        PdfWorker::instance().post([closing] { PdfWorker::instance().close(closing); });
    }
};

namespace {

struct Outcome {
    // Made on the worker: a result nobody takes still closes its document.
    std::shared_ptr<PdfDocument::Shared> shared;
    PdfOpenError::Reason reason = PdfOpenError::Reason::Other;
};

// Runs inside a worker job, since it asks the engine for the page count and sizes and adds to the
// worker's table.
Outcome keepOpened(pdfbackend::Opened opened) {
    Outcome outcome;
    outcome.reason = opened.reason;
    if (!opened.document)
        return outcome;
    const int count = std::max(0, opened.document->pageCount());
    QList<QSizeF> sizes;
    sizes.reserve(count);
    for (int page = 0; page < count; ++page)
        sizes.append(usableSize(opened.document->pageSize(page)));
    // Allocated before the document is kept: if this throws, the table has no entry that nobody
    // would close.
    outcome.shared = std::make_shared<PdfDocument::Shared>();
    outcome.shared->sizes = std::move(sizes);
    outcome.shared->id = PdfWorker::instance().keep(std::move(opened.document));
    return outcome;
}

} // namespace

QString pdfOpenReasonText(PdfOpenError::Reason reason) {
    using R = PdfOpenError::Reason;
    switch (reason) {
    case R::FileNotFound:
        return QStringLiteral("dosya bulunamadı");
    case R::InvalidFormat:
        return QStringLiteral("dosya biçimi geçersiz ya da dosya bozuk");
    case R::PasswordProtected:
        return QStringLiteral("dosya parola korumalı");
    case R::UnsupportedSecurity:
        return QStringLiteral("dosyanın şifreleme biçimi desteklenmiyor");
    case R::Other:
        break;
    }
    return QStringLiteral("bilinmeyen bir hata oluştu");
}

QCoro::Task<PdfDocument> PdfDocument::open(QString path) {
    QFuture<Outcome> future = onWorker<Outcome>([path] { return keepOpened(pdfbackend::openFile(path)); });
    const Outcome outcome = co_await future;
    // Also reached when the job threw, as the default Outcome has no document and the reason
    // Other.
    if (!outcome.shared)
        throw PdfOpenError(outcome.reason, detailText(outcome.reason, path));
    co_return PdfDocument(outcome.shared);
}

QCoro::Task<PdfDocument> PdfDocument::openBytes(QByteArray bytes) {
    QFuture<Outcome> future = onWorker<Outcome>([bytes] { return keepOpened(pdfbackend::openBytes(bytes)); });
    bytes = QByteArray(); // the worker's copy alone keeps them
    const Outcome outcome = co_await future;
    if (!outcome.shared)
        throw PdfOpenError(outcome.reason, detailText(outcome.reason, QString()));
    co_return PdfDocument(outcome.shared);
}

int PdfDocument::pageCount() const {
    return m_shared ? int(m_shared->sizes.size()) : 0;
}

QSizeF PdfDocument::pageSize(int page) const {
    if (!m_shared || page < 0 || page >= m_shared->sizes.size())
        return {};
    return m_shared->sizes[page];
}

QSize PdfDocument::boundedRenderSize(QSize pixels) {
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return {};
    // As doubles, the product w * h cannot overflow an int.
    const double w = pixels.width();
    const double h = pixels.height();
    // The tightest limit wins, and one factor for both sides keeps the aspect. For 4096 by 8192
    // the side limits give 4 and 2, the pixel limit sqrt(8388608 / 33554432) = 0.5, so the result
    // is 2048 by 4096.
    const double shrink = std::min({1.0, kPdfMaxRenderSide / w, kPdfMaxRenderSide / h,
                                    std::sqrt(double(kPdfMaxRenderPixels) / (w * h))});
    // Rounding down stays within the limits. A very thin page still keeps one pixel: at 100000 by
    // 2 the short side shrinks to 0.33 and is raised to 1.
    return QSize(std::max(1, int(std::floor(w * shrink))), std::max(1, int(std::floor(h * shrink))));
}

QFuture<QImage> PdfDocument::render(int page, QSize pixels, PdfCancel cancel) const {
    const QSize size = boundedRenderSize(pixels);
    if (!m_shared || page < 0 || page >= pageCount() || size.isEmpty())
        return readyFuture(QImage());
    // The job takes the id, not this handle, which may go before the job runs. Its close would
    // then be queued behind the job, so the lookup still succeeds.
    const quint64 id = m_shared->id;
    return onWorker<QImage>([id, page, size, cancel] {
        if (cancel && cancel->load())
            return QImage();
        pdfbackend::Document* document = PdfWorker::instance().find(id);
        return document ? document->render(page, size) : QImage();
    });
}

QFuture<QString> PdfDocument::pageText(int page) const {
    if (!m_shared || page < 0 || page >= pageCount())
        return readyFuture(QString());
    const quint64 id = m_shared->id;
    return onWorker<QString>([id, page] {
        pdfbackend::Document* document = PdfWorker::instance().find(id);
        return document ? document->text(page) : QString();
    });
}

QFuture<QStringList> PdfDocument::pageTexts() const {
    if (!m_shared)
        return readyFuture(QStringList());
    const quint64 id = m_shared->id;
    const int count = pageCount();
    // One job for the whole document, so other requests wait until the last page is read. An
    // exception on one page empties the entire list.
    return onWorker<QStringList>([id, count] {
        QStringList pages;
        pdfbackend::Document* document = PdfWorker::instance().find(id);
        if (document == nullptr)
            return pages;
        pages.reserve(count);
        for (int page = 0; page < count; ++page)
            pages.append(document->text(page));
        return pages;
    });
}

// Closing is queued, so the number falls only some time after the last handle goes.
int PdfDocument::openCount() {
    return PdfWorker::instance().openCount();
}

} // namespace zv
