/*
 * Computes page positions from page sizes in points, which scale with the zoom, and gaps in
 * pixels, which do not. setPages() stores running height totals, so topAt() needs no loop and
 * lastStartingBy() can run a binary search over the page tops. The other lookups build on these
 * two and use the current zoom, while zoomedPosition() compares it with a second one.
 */
#include "academics/ui/pdf_page_layout.h"

#include <algorithm>

namespace zv {

void PdfPageLayout::setPages(const QList<QSizeF>& points) {
    m_points = points;
    m_above.clear();
    m_above.reserve(points.size() + 1);
    m_widest = 0;
    double above = 0;
    for (const QSizeF& page : points) {
        m_above.append(above);
        above += page.height();
        m_widest = std::max(m_widest, page.width());
    }
    // One entry more than there are pages: the total height, which lets contentHeightAt() call
    // topAt() with the page count.
    m_above.append(above);
}

double PdfPageLayout::topAt(int page, double zoom) const {
    // With pages 800 and 600 points high at zoom 0.5, page 1 starts at 12 * 2 + 800 * 0.5 = 424.
    return kGap * (page + 1) + m_above[page] * zoom;
}

double PdfPageLayout::contentWidthAt(double zoom) const {
    return std::max(m_viewWidth, m_widest * zoom + 2 * kGap);
}

double PdfPageLayout::contentHeightAt(double zoom) const {
    return m_points.isEmpty() ? 0 : topAt(pageCount(), zoom);
}

QSizeF PdfPageLayout::contentSize() const {
    return QSizeF(contentWidthAt(m_zoom), contentHeightAt(m_zoom));
}

QRectF PdfPageLayout::pageRect(int page) const {
    if (page < 0 || page >= pageCount())
        return {};
    const QSizeF size = m_points[page] * m_zoom;
    return QRectF(QPointF((contentWidthAt(m_zoom) - size.width()) / 2, topAt(page, m_zoom)), size);
}

int PdfPageLayout::lastStartingBy(double y) const {
    // Also the result when there are no pages, so callers check for an empty list first.
    int found = 0;
    int low = 0, high = pageCount() - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (topAt(mid, m_zoom) <= y) {
            found = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return found;
}

std::pair<int, int> PdfPageLayout::pagesBetween(double top, double bottom) const {
    if (m_points.isEmpty() || bottom <= top)
        return {-1, -1};
    int first = lastStartingBy(top);
    // The top may lie in the gap below the page found, or exactly on its bottom edge; the next
    // page is then the first candidate.
    if (pageRect(first).bottom() <= top)
        ++first;
    // Starts one below first, so a range that lies wholly inside a gap leaves last < first and
    // yields none.
    int last = first - 1;
    while (last + 1 < pageCount() && topAt(last + 1, m_zoom) < bottom)
        ++last;
    if (first >= pageCount() || last < first)
        return {-1, -1};
    return {first, last};
}

double PdfPageLayout::viewTopFor(int page) const {
    if (page < 0 || page >= pageCount())
        return 0;
    return topAt(page, m_zoom) - kGap;
}

int PdfPageLayout::pageInView(double viewTop, double viewHeight) const {
    const auto [first, last] = pagesBetween(viewTop, viewTop + viewHeight);
    int best = -1;
    double most = 0;
    // The page >= 0 test ends the loop at once for (-1, -1), where page <= last alone would hold.
    for (int page = first; page >= 0 && page <= last; ++page) {
        const QRectF rect = pageRect(page);
        const double shown = std::min(rect.bottom(), viewTop + viewHeight) - std::max(rect.top(), viewTop);
        // The half pixel keeps rounding errors from preferring the lower of two equally visible
        // pages.
        if (shown > most + 0.5) {
            best = page;
            most = shown;
        }
    }
    return best;
}

QPointF PdfPageLayout::zoomedPosition(double zoom, QPointF viewPos, QSizeF view) const {
    if (m_points.isEmpty() || zoom <= 0)
        return viewPos;
    const double middleY = viewPos.y() + view.height() / 2;
    const double middleX = viewPos.x() + view.width() / 2;
    // The spot is kept as a place on its page (or in the gap below it).
    const int page = lastStartingBy(middleY);
    // For a middle at 212 on page 0 and zoom 1, this is 200 points; at zoom 2 the middle moves to
    // 12 + 400 = 412.
    const double down = (middleY - topAt(page, m_zoom)) / m_zoom;
    // Measured from the centre line because pages are centred on it, whatever the side margins
    // are.
    const double across = (middleX - contentWidthAt(m_zoom) / 2) / m_zoom;
    const double y = topAt(page, zoom) + down * zoom - view.height() / 2;
    const double x = contentWidthAt(zoom) / 2 + across * zoom - view.width() / 2;
    // Content smaller than the view would give a negative limit, and std::clamp needs its upper
    // bound not to be below the lower.
    const double maxY = std::max(0.0, contentHeightAt(zoom) - view.height());
    const double maxX = std::max(0.0, contentWidthAt(zoom) - view.width());
    return QPointF(std::clamp(x, 0.0, maxX), std::clamp(y, 0.0, maxY));
}

} // namespace zv
