/*
 * Keeps the page numbers that the viewer reports and derives the counter text and the step targets
 * from them, the latter staying 0 until viewerReady() has been called.
 */
#include "academics/ui/pdf_viewer_state.h"

#include <QDesktopServices>
#include <QUrl>

#include <algorithm>

namespace zv {

void PdfViewerState::setInitialPage(int page) {
    if (page == m_initialPage)
        return;
    m_initialPage = page;
    Q_EMIT changed();
}

QString PdfViewerState::counter() const {
    return QString::number(shownPage()) + QStringLiteral(" / ") + QString::number(m_pageCount);
}

void PdfViewerState::viewerReady(int pageCount, int currentPage) {
    m_ready = true;
    m_pageCount = std::max(0, pageCount);
    // A viewer that reports no page starts from the initial one.
    m_currentPage = currentPage > 0 ? currentPage : m_initialPage;
    Q_EMIT changed();
}

void PdfViewerState::pageChanged(int page) {
    m_currentPage = std::max(0, page);
    Q_EMIT changed();
}

int PdfViewerState::stepTarget(int delta) const {
    if (!m_ready || m_currentPage <= 0 || m_pageCount <= 0)
        return 0;
    // On page 5 of 5 a step of +1 clamps back to 5, so the result is 0.
    const int target = std::clamp(m_currentPage + delta, 1, m_pageCount);
    return target == m_currentPage ? 0 : target;
}

void PdfViewerState::openElsewhere(const QString& path) const {
    // The system's default application for PDFs; its answer is not examined.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace zv
