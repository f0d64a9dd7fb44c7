#include "core/motion/backdrop_canvas.h"

#include <QHash>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>
#include <QSGTexture>

namespace zv {
namespace {

constexpr int kBlobTextureSize = 256;

// One node per blob, remembering which colour its texture holds.
class BlobNode : public QSGNode {
public:
    QList<QSGImageNode*> images;
    QList<QRgb> textureColors;
};

} // namespace

BackdropCanvas::BackdropCanvas(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

QImage BackdropCanvas::blobImage(const QColor& color) {
    static QHash<QRgb, QImage> cache;
    const QRgb key = color.rgba();
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QImage image(kBlobTextureSize, kBlobTextureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const double r = kBlobTextureSize / 2.0;
    QRadialGradient gradient(QPointF(r, r), r);
    QColor rim = color;
    rim.setAlpha(0);
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, rim);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(r, r), r, r);
    painter.end();
    cache.insert(key, image);
    return image;
}

void BackdropCanvas::change(const BackdropFrame& next) {
    const bool repaint = shouldRepaint(next, m_painted) || m_dirty;
    m_frame = next;
    Q_EMIT frameChanged();
    if (repaint) {
        m_dirty = true;
        update();
    }
}

void BackdropCanvas::setStyle(int style) {
    BackdropFrame next = m_frame;
    next.style = BackdropStyle(std::clamp(style, 0, kBackdropStyleCount - 1));
    change(next);
}

void BackdropCanvas::setT(double t) {
    BackdropFrame next = m_frame;
    next.t = t;
    change(next);
}

QList<QColor> BackdropCanvas::colors() const {
    return {m_frame.colors.begin(), m_frame.colors.end()};
}

void BackdropCanvas::setColors(const QList<QColor>& colors) {
    BackdropFrame next = m_frame;
    for (int i = 0; i < 4; ++i)
        next.colors[size_t(i)] =
            colors.isEmpty() ? QColor() : colors.at(std::min<int>(i, int(colors.size()) - 1));
    // Only the first colour decides a repaint; the others ride along.
    change(next);
}

void BackdropCanvas::setDark(bool dark) {
    BackdropFrame next = m_frame;
    next.dark = dark;
    change(next);
}

void BackdropCanvas::geometryChange(const QRectF& now, const QRectF& old) {
    QQuickItem::geometryChange(now, old);
    if (now.size() != old.size()) {
        m_dirty = true;
        update();
    }
}

QSGNode* BackdropCanvas::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const QList<BackdropBlob> blobs = backdropBaseLayer(m_frame, size());
    auto* node = static_cast<BlobNode*>(old);
    if (blobs.isEmpty()) {
        delete node;
        m_dirty = false;
        m_painted = m_frame;
        return nullptr;
    }
    if (!node)
        node = new BlobNode;
    while (node->images.size() < blobs.size()) {
        QSGImageNode* image = window()->createImageNode();
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Linear);
        node->appendChildNode(image);
        node->images.append(image);
        node->textureColors.append(0);
    }
    for (int i = 0; i < blobs.size(); ++i) {
        const BackdropBlob& blob = blobs.at(i);
        QSGImageNode* image = node->images.at(i);
        const QRgb key = blob.color.rgba();
        if (!image->texture() || node->textureColors.at(i) != key) {
            image->setTexture(window()->createTextureFromImage(blobImage(blob.color)));
            node->textureColors[i] = key;
        }
        image->setRect(QRectF(blob.centre.x() - blob.radius, blob.centre.y() - blob.radius, 2 * blob.radius,
                              2 * blob.radius));
        image->setSourceRect(QRectF(0, 0, kBlobTextureSize, kBlobTextureSize));
        image->markDirty(QSGNode::DirtyMaterial | QSGNode::DirtyGeometry);
    }
    m_painted = m_frame;
    m_dirty = false;
    ++m_paintCount;
    Q_EMIT painted();
    return node;
}

} // namespace zv
