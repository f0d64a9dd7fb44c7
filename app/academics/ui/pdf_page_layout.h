#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <utility>

namespace zv {

// Where the viewer puts a PDF's pages: one column, each page centred, a gap
// around and between them. At zoom 1 a point is one logical pixel. Pages
// count from 0 here.
class PdfPageLayout {
public:
    static constexpr double kGap = 12;

    void setPages(const QList<QSizeF>& points);
    void setZoom(double zoom) { m_zoom = zoom; }
    void setViewWidth(double width) { m_viewWidth = width; }
    double zoom() const { return m_zoom; }
    int pageCount() const { return int(m_points.size()); }

    QSizeF contentSize() const;
    QRectF pageRect(int page) const;
    // The first and last page that reach into [top, bottom); (-1, -1) for none.
    std::pair<int, int> pagesBetween(double top, double bottom) const;
    // Where the view's top goes to show the page at its top.
    double viewTopFor(int page) const;
    // The page that covers most of the view, the upper of two that cover as
    // much; -1 for none.
    int pageInView(double viewTop, double viewHeight) const;
    // The view's position at another zoom that keeps the spot in the middle
    // of the view where it is, within the content.
    QPointF zoomedPosition(double zoom, QPointF viewPos, QSizeF view) const;

private:
    double topAt(int page, double zoom) const;
    // The last page whose top is at or above y (the first when none is).
    int lastStartingBy(double y) const;
    double contentWidthAt(double zoom) const;
    double contentHeightAt(double zoom) const;

    QList<QSizeF> m_points;
    // The heights of the pages before each page, in points.
    QList<double> m_above;
    double m_widest = 0;
    double m_zoom = 1;
    double m_viewWidth = 0;
};

} // namespace zv
