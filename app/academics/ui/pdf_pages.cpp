/*
 * Opens a PDF away from the GUI thread and shows its pages as items in a column. A path set on the
 * document object starts a coroutine whose outcome arrives through changed(). The column picks up
 * the document from that signal, hands the page sizes to its layout and creates page items only
 * around the view. A page item asks for its image in the polish step and turns it into a scene
 * graph node in the paint step. Generation counters in the document object and in the page items
 * discard results that a newer request has overtaken.
 */
#include "academics/ui/pdf_pages.h"

#include "platform/async/spawn.h"

#include <QFutureWatcher>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>

#include <cmath>
#include <optional>

namespace zv {

// ---- PdfViewerDocument

void PdfViewerDocument::setPath(const QString& path) {
    // The same path is skipped only while it loads or has an outcome; an empty path has neither,
    // so setting it again emits again.
    if (path == m_path && (m_loading || ready() || failed()))
        return;
    m_path = path;
    // Raised before the new load starts: a load still waiting on the old path finds another number
    // and leaves this object untouched. For an empty path this alone retires it.
    ++m_generation;
    m_document = PdfDocument();
    m_reason.clear();
    m_loading = !path.isEmpty();
    Q_EMIT changed();
    if (m_loading)
        spawn(load(path, m_generation));
}

QCoro::Task<void> PdfViewerDocument::load(QString path, int generation) {
    // The object may be destroyed during the co_await, so its members are reached only through
    // this guarded pointer afterwards.
    QPointer<PdfViewerDocument> self(this);
    std::optional<PdfOpenError::Reason> failure;
    PdfDocument document;
    try {
        auto opening = PdfDocument::open(std::move(path));
        document = co_await std::move(opening);
    } catch (const PdfOpenError& e) {
        // Kept as a value, so that the stale check below covers failed and successful opens alike.
        failure = e.reason();
    }
    // Gone, or another file asked for meanwhile: the document closes with this frame.
    if (!self || self->m_generation != generation)
        co_return;
    self->m_loading = false;
    if (failure)
        self->m_reason = pdfOpenReasonText(*failure);
    else
        self->m_document = document;
    Q_EMIT self->changed();
}

// ---- PdfPageItem

PdfPageItem::PdfPageItem(PdfDocument document, int page, QQuickItem* parent)
    : QQuickItem(parent), m_document(std::move(document)), m_page(page) {
    // Without this flag Qt Quick does not call updatePaintNode().
    setFlag(ItemHasContents);
    setObjectName(QStringLiteral("pdfPage") + QString::number(page));
}

PdfPageItem::~PdfPageItem() {
    cancel();
}

void PdfPageItem::cancel() {
    if (m_cancel)
        m_cancel->store(true);
}

void PdfPageItem::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    // A move alone needs no new image. After a resize, update() stretches the present image to the
    // new bounds until the one asked for in polish arrives.
    if (now.size() != before.size()) {
        polish();
        update();
    }
}

void PdfPageItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // Either change can bring another pixel ratio. Entering a scene also has to ask again, because
    // updatePolish() does nothing without a window.
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        polish();
}

void PdfPageItem::updatePolish() {
    if (window() == nullptr || width() <= 0 || height() <= 0)
        return;
    const double ratio = window()->effectiveDevicePixelRatio();
    // Rounded up before the bound applies: a width of 100.2 at ratio 1.5 is 150.3, so 151 pixels.
    const QSize wanted = PdfDocument::boundedRenderSize(
        QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))));
    if (wanted == m_asked || wanted.isEmpty())
        return;
    // Stays set even when the render gives no image, so the same size is not asked for over and
    // over.
    m_asked = wanted;
    cancel();
    // Each request gets a flag of its own; reusing the old one, just set to true, would cancel the
    // new render too.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    const quint64 generation = ++m_generation;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A late image of an older size is dropped here, and result() may only be called when the
        // future holds one.
        if (generation != m_generation || watcher->future().resultCount() == 0)
            return;
        const QImage image = watcher->result();
        // A page the engine cannot draw stays white.
        if (image.isNull())
            return;
        m_image = image;
        m_newImage = true;
        update();
        Q_EMIT drawnChanged();
    });
    // Set after connecting, so that an already finished future is still reported. The item counts
    // pages from 1, the engine from 0.
    watcher->setFuture(m_document.render(m_page - 1, wanted, m_cancel));
}

QSGNode* PdfPageItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const QRectF bounds = boundingRect();
    if (m_image.isNull()) {
        // m_nodeIsImage records the type of the old node, which the cast relies on; a node of the
        // other kind is deleted and replaced.
        auto* node = static_cast<QSGRectangleNode*>(m_nodeIsImage ? nullptr : old);
        if (node == nullptr) {
            delete old;
            node = window()->createRectangleNode();
            node->setColor(Qt::white);
            m_nodeIsImage = false;
        }
        node->setRect(bounds);
        return node;
    }
    auto* node = static_cast<QSGImageNode*>(m_nodeIsImage ? old : nullptr);
    if (node == nullptr) {
        delete old;
        node = window()->createImageNode();
        // The node deletes its texture when it gets another one or goes away itself.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        m_nodeIsImage = true;
        // A new node has no texture, so the image is uploaded even if an earlier node had it.
        m_newImage = true;
    }
    if (m_newImage) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_newImage = false;
    }
    node->setSourceRect(QRectF(QPointF(0, 0), m_image.size()));
    node->setRect(bounds);
    return node;
}

// ---- PdfPagesItem

PdfPagesItem::PdfPagesItem(QQuickItem* parent) : QQuickItem(parent) {
    relayout();
}

void PdfPagesItem::setDocument(PdfViewerDocument* document) {
    if (document == m_source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = document;
    if (m_source)
        connect(m_source, &PdfViewerDocument::changed, this, &PdfPagesItem::documentChanged);
    // Called directly, since a source that is already open may emit nothing more.
    documentChanged();
}

void PdfPagesItem::documentChanged() {
    const PdfDocument now = m_source ? m_source->document() : PdfDocument();
    // The signal also reports changes of the loading state or the reason, which leave the page
    // items as they are.
    if (now == m_document)
        return;
    for (auto& [page, item] : m_pages)
        drop(item);
    m_pages.clear();
    m_document = now;
    QList<QSizeF> sizes;
    for (int page = 0; page < m_document.pageCount(); ++page)
        sizes.append(m_document.pageSize(page));
    m_layout.setPages(sizes);
    relayout();
}

void PdfPagesItem::drop(PdfPageItem* page) {
    // Its render, if still queued, is skipped; the item goes once the event
    // loop runs (this may be inside the scene's polish).
    page->cancel();
    page->setParentItem(nullptr);
    page->setParent(nullptr);
    page->deleteLater();
}

void PdfPagesItem::setZoom(double zoom) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(zoom > 0) || zoom == m_layout.zoom())
        return;
    m_layout.setZoom(zoom);
    relayout();
}

void PdfPagesItem::setViewWidth(double width) {
    if (width == m_viewWidth)
        return;
    m_viewWidth = width;
    m_layout.setViewWidth(width);
    relayout();
}

void PdfPagesItem::setViewTop(double top) {
    if (top == m_viewTop)
        return;
    m_viewTop = top;
    // Scrolling changes no sizes, so several moves before the next polish share one placement.
    polish();
    Q_EMIT layoutChanged();
}

void PdfPagesItem::setViewHeight(double height) {
    if (height == m_viewHeight)
        return;
    m_viewHeight = height;
    polish();
    Q_EMIT layoutChanged();
}

void PdfPagesItem::relayout() {
    // Sized and placed at once: the view is placed on the new size right after a zoom.
    const QSizeF size = m_layout.contentSize();
    setImplicitSize(size.width(), size.height());
    placePages();
    Q_EMIT layoutChanged();
}

void PdfPagesItem::updatePolish() {
    placePages();
}

void PdfPagesItem::placePages() {
    // The pages in the view and half a view above and below it.
    const double reach = m_viewHeight / 2;
    // A view 800 high at top 1000 reaches from 600 to 2200.
    const auto [first, last] = m_layout.pagesBetween(m_viewTop - reach, m_viewTop + m_viewHeight + reach);
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (it->first < first || it->first > last) {
            drop(it->second);
            it = m_pages.erase(it);
        } else {
            ++it;
        }
    }
    // A negative first page ends the loop before an item is made.
    for (int page = first; page >= 0 && page <= last; ++page) {
        // A missing page is inserted as null, and the reference lets the new item fill that slot.
        PdfPageItem*& item = m_pages[page];
        if (item == nullptr)
            item = new PdfPageItem(m_document, page + 1, this);
        const QRectF rect = m_layout.pageRect(page);
        item->setPosition(rect.topLeft());
        item->setSize(rect.size());
    }
}

double PdfPagesItem::viewTopFor(int page) const {
    return m_layout.viewTopFor(page - 1);
}

int PdfPagesItem::pageInView(double viewTop, double viewHeight) const {
    // A layout answer of -1 becomes 0, the value for no page.
    return m_layout.pageInView(viewTop, viewHeight) + 1;
}

QPointF PdfPagesItem::zoomedPosition(double zoom, double viewX, double viewY, double viewWidth,
                                     double viewHeight) const {
    return m_layout.zoomedPosition(zoom, QPointF(viewX, viewY), QSizeF(viewWidth, viewHeight));
}

} // namespace zv
