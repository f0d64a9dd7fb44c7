#pragma once

#include "academics/ui/pdf_page_layout.h"
#include "platform/pdf/pdf_document.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <map>

namespace zv {

// The file the viewer shows, opened on the PDF worker; it stays open while
// this object (or a page drawn from it) lives.
class PdfViewerDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // Why it did not open, in Turkish ("dosya parola korumalı").
    Q_PROPERTY(QString reason READ reason NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)

public:
    using QObject::QObject;
    QString path() const { return m_path; }
    void setPath(const QString& path);
    bool loading() const { return m_loading; }
    bool ready() const { return m_document.isOpen(); }
    bool failed() const { return !m_reason.isEmpty(); }
    QString reason() const { return m_reason; }
    int pageCount() const { return m_document.pageCount(); }
    const PdfDocument& document() const { return m_document; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> load(QString path, int generation);

    QString m_path;
    bool m_loading = false;
    QString m_reason;
    PdfDocument m_document;
    int m_generation = 0;
};

// One page: white until it is drawn, then the page rendered on the worker at
// the size it is shown (times the screen's pixel ratio, within the engine's
// bound), drawn again when that size changes.
class PdfPageItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(int page READ page CONSTANT)
    Q_PROPERTY(bool drawn READ drawn NOTIFY drawnChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY drawnChanged)

public:
    // `page` counts from 1.
    PdfPageItem(PdfDocument document, int page, QQuickItem* parent);
    ~PdfPageItem() override;
    int page() const { return m_page; }
    bool drawn() const { return !m_image.isNull(); }
    QSize imageSize() const { return m_image.size(); }
    // Drops a render that has not started.
    void cancel();

Q_SIGNALS:
    void drawnChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void updatePolish() override;

private:
    PdfDocument m_document;
    int m_page;
    QImage m_image;
    bool m_newImage = false;
    bool m_nodeIsImage = false;
    // The pixel size of the image shown or being drawn.
    QSize m_asked;
    PdfCancel m_cancel;
    quint64 m_generation = 0;
};

// The viewer's pages in their column, as big as the column at this zoom; it
// keeps page items for the pages in and near the view only.
class PdfPagesItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(PdfPages)
    Q_PROPERTY(zv::PdfViewerDocument* document READ document WRITE setDocument NOTIFY layoutChanged)
    // Logical pixels per point.
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY layoutChanged)
    // The view onto the column, in the column's coordinates.
    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY layoutChanged)
    Q_PROPERTY(double viewTop READ viewTop WRITE setViewTop NOTIFY layoutChanged)
    Q_PROPERTY(double viewHeight READ viewHeight WRITE setViewHeight NOTIFY layoutChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY layoutChanged)

public:
    explicit PdfPagesItem(QQuickItem* parent = nullptr);
    PdfViewerDocument* document() const { return m_source; }
    void setDocument(PdfViewerDocument* document);
    double zoom() const { return m_layout.zoom(); }
    void setZoom(double zoom);
    double viewWidth() const { return m_viewWidth; }
    void setViewWidth(double width);
    double viewTop() const { return m_viewTop; }
    void setViewTop(double top);
    double viewHeight() const { return m_viewHeight; }
    void setViewHeight(double height);
    int pageCount() const { return m_layout.pageCount(); }

    // Pages count from 1 here, as on the counter.
    // Where the view's top goes to show the page at its top.
    Q_INVOKABLE double viewTopFor(int page) const;
    // The page that covers most of a view at that height; 0 for none.
    Q_INVOKABLE int pageInView(double viewTop, double viewHeight) const;
    // The view's position at another zoom that keeps the middle of the view.
    Q_INVOKABLE QPointF zoomedPosition(double zoom, double viewX, double viewY, double viewWidth,
                                       double viewHeight) const;

Q_SIGNALS:
    void layoutChanged();

protected:
    void updatePolish() override;

private:
    void documentChanged();
    void relayout();
    // Page items for the pages in and near the view, each in its place.
    void placePages();
    static void drop(PdfPageItem* page);

    QPointer<PdfViewerDocument> m_source;
    PdfDocument m_document;
    PdfPageLayout m_layout;
    double m_viewWidth = 0;
    double m_viewTop = 0;
    double m_viewHeight = 0;
    std::map<int, PdfPageItem*> m_pages;
};

} // namespace zv
