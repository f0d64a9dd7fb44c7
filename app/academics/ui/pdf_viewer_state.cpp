#include "academics/ui/pdf_viewer_state.h"

#include <QDesktopServices>
#include <QHash>
#if ZV_HAVE_PDF
#include <QPdfDocument>
#endif
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace zv {

void PdfViewerState::setInitialPage(int page) {
    if (page == m_initialPage)
        return;
    m_initialPage = page;
    Q_EMIT changed();
}

void PdfViewerState::outliveViewer(QObject* document) const {
    QQmlEngine* engine = qmlEngine(this);
    if (document == nullptr || engine == nullptr)
        return;
    // Out of the screen's tree (which is being deleted), into the engine's,
    // so it goes at the latest with the engine.
    document->setParent(engine);
    QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
    QTimer::singleShot(kDocumentGraceMs, document, [document] { document->deleteLater(); });
}

QString PdfViewerState::counter() const {
    return QString::number(shownPage()) + QStringLiteral(" / ") + QString::number(m_pageCount);
}

void PdfViewerState::viewerReady(int pageCount, int currentPage) {
    m_ready = true;
    m_pageCount = std::max(0, pageCount);
    m_currentPage = currentPage > 0 ? currentPage : m_initialPage;
    Q_EMIT changed();
}

bool PdfViewerState::isFailure(int status) const {
#if ZV_HAVE_PDF
    return status == static_cast<int>(QPdfDocument::Status::Error);
#else
    Q_UNUSED(status);
    return true;
#endif
}

bool PdfViewerState::engineAvailable() const {
    return ZV_HAVE_PDF != 0;
}

QString PdfViewerState::engineMissingText() const {
    return QStringLiteral("Bu Windows sürümünde PDF görüntüleyici ve PDF metin okuma yok: PDF'yi bilgisayarındaki "
                          "PDF uygulamasıyla açabilirsin.");
}

QString PdfViewerState::errorText(const QString& engineError) const {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("file not found"), QStringLiteral("dosya bulunamadı")},
        {QStringLiteral("invalid file format"), QStringLiteral("dosya biçimi geçersiz ya da dosya bozuk")},
        {QStringLiteral("incorrect password"), QStringLiteral("dosya parola korumalı")},
        {QStringLiteral("unsupported security scheme"),
         QStringLiteral("dosyanın şifreleme biçimi desteklenmiyor")},
        {QStringLiteral("data not yet available"), QStringLiteral("dosya henüz okunamadı")},
    };
    return texts.value(engineError.trimmed().toLower(), QStringLiteral("bilinmeyen bir hata oluştu"));
}

void PdfViewerState::pageChanged(int page) {
    m_currentPage = std::max(0, page);
    Q_EMIT changed();
}

int PdfViewerState::stepTarget(int delta) const {
    if (!m_ready || m_currentPage <= 0 || m_pageCount <= 0)
        return 0;
    const int target = std::clamp(m_currentPage + delta, 1, m_pageCount);
    return target == m_currentPage ? 0 : target;
}

void PdfViewerState::openElsewhere(const QString& path) const {
    // The system's default application for PDFs; its answer is not examined.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace zv
