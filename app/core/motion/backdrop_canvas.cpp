/*
 * Shows an animated backdrop as a Qt Quick item whose scene-graph nodes are kept from frame to
 * frame. The property setters copy the current frame, alter one field and hand the copy to
 * change(), which stores it and asks for an update when the picture would differ. At the next sync
 * updatePaintNode() works out blobs and sprites afresh and matches them by index to the kept
 * nodes. Sprites then go one of two ways: nodes sharing cached textures, or, with the software
 * renderer, a single node that paints a list of items. m_dirty links both halves: set when a
 * repaint is due, cleared once it is done.
 */
#include "core/motion/backdrop_canvas.h"

#include "core/motion/backdrop_layers.h"

#include <QHash>
#include <QLineF>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QSGRectangleNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QSGTransformNode>
#include <QSet>

namespace zv {
namespace {

constexpr int kBlobTextureSize = 256;

class PainterLayerNode;

// The base layer's blobs, then the style's sprites, each sprite a transform
// over an opacity over a textured node. Nodes and textures are kept between
// frames; a frame only moves, turns, scales and fades them.
class BackdropNode : public QSGNode {
public:
    ~BackdropNode() override {
        // Nodes first, so none still points at a texture deleted below; nodes
        // taken out of the tree are not deleted with it.
        for (const Sprite& s : sprites) {
            // An image has no parent while its slot shows a plain area, or when the slot has not
            // yet shown a textured shape. Attached images and rectangles go with spriteRoot below.
            if (!s.image->parent())
                delete s.image;
            if (s.rect && !s.rect->parent())
                delete s.rect;
        }
        delete spriteRoot;
        delete blobRoot;
        for (const Texture& t : std::as_const(textures))
            delete t.texture;
    }
    struct Texture {
        QSGTexture* texture = nullptr;
        QRectF rect; // where the image lies about the sprite's origin
    };
    // A reusable slot, matched to the frame's sprites by index. At most one of image and rect
    // hangs under the opacity node at a time.
    struct Sprite {
        QSGTransformNode* transform = nullptr;
        QSGOpacityNode* opacity = nullptr;
        QSGImageNode* image = nullptr;
        QSGRectangleNode* rect = nullptr; // plain areas: a fill is far cheaper than a stretched image
        // Names the texture the image points at. A hidden slot keeps its key, so the cleanup in
        // updateSprites() spares that texture.
        SpriteKey key;
        bool shown = false;
    };
    QSGNode* blobRoot = nullptr;
    QSGNode* spriteRoot = nullptr;
    PainterLayerNode* painterLayer = nullptr; // software renderer only
    QList<QSGImageNode*> images;
    // Runs parallel to images: the colour each blob's texture was made from.
    QList<QRgb> textureColors;
    std::vector<Sprite> sprites;
    QHash<SpriteKey, Texture> textures;
};

// The software renderer works out dirty and covered regions node by node,
// which costs far more than drawing a small sprite; there the whole layer is
// one node that draws every sprite's cached image with the painter.
class PainterLayerNode : public QSGRenderNode {
public:
    explicit PainterLayerNode(QQuickWindow* window) : m_window(window) {}
    // One drawing step. render() tests fill first, then pen, and otherwise draws the image, so a
    // valid fill hides whatever else is set.
    struct Item {
        QImage image;
        QRectF target;
        QTransform transform;
        double opacity = 1;
        QColor fill; // a plain area instead of an image
        QLineF line; // a link: a thin line is far cheaper than a long turned image
        QColor pen;
    };
    std::vector<Item> items;
    QRectF bounds;

    RenderingFlags flags() const override { return BoundedRectRendering | DepthAwareRendering; }
    QRectF rect() const override { return bounds; }
    StateFlags changedStates() const override { return {}; }
    void render(const RenderState* state) override {
        // The software renderer exposes its painter as a renderer resource; without one there is
        // nothing to draw with.
        auto* painter = static_cast<QPainter*>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter)
            return;
        painter->save();
        const QRegion* clip = state->clipRegion();
        if (clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip); // before the transform, in window pixels
        const QTransform base = matrix()->toTransform();
        const double opacity = inheritedOpacity();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        for (const Item& item : items) {
            // Qt applies the left factor first: from the sprite's own space to the item, then
            // through the node's matrix. setTransform() replaces the previous item's transform, so
            // nothing adds up along the list.
            painter->setTransform(item.transform * base);
            painter->setOpacity(opacity * item.opacity);
            if (item.fill.isValid()) {
                painter->fillRect(item.target, item.fill);
            } else if (item.pen.isValid()) {
                // Switched on for the line alone, so the fills and images that follow are drawn
                // without it.
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(QPen(item.pen, 1, Qt::SolidLine, Qt::FlatCap));
                painter->drawLine(item.line);
                painter->setRenderHint(QPainter::Antialiasing, false);
            } else
                painter->drawImage(item.target, item.image);
        }
        painter->restore();
    }

private:
    QQuickWindow* m_window;
};

} // namespace

BackdropCanvas::BackdropCanvas(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag Qt Quick does not call updatePaintNode().
    setFlag(ItemHasContents, true);
}

// The image has one fixed size and updatePaintNode() stretches it to the blob's diameter, so the
// colour with its alpha is the whole cache key.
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
    // Ended before the image is copied, so the cache and the caller share finished pixels.
    painter.end();
    cache.insert(key, image);
    return image;
}

// Compares with the frame last painted, not the one last set, so steps too small to matter alone
// still add up to a repaint. Once m_dirty is set it stays set until updatePaintNode() runs, even
// if the frame changes back meanwhile. The signal goes out on every call, after the new values are
// stored.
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
    // The clamp keeps the unchecked table lookup in particleLayoutKey() in range; -3, for example,
    // becomes style 0.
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
    // A short list repeats its last colour: A, B becomes A, B, B, B. An empty list gives four
    // invalid colours, and entries past the fourth are dropped.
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

// No field of the frame changes here, so change() would not notice; the repaint is forced and
// frameChanged() stays silent.
void BackdropCanvas::setLayerShown(bool on) {
    m_layerShown = on;
    m_dirty = true;
    update();
}

void BackdropCanvas::geometryChange(const QRectF& now, const QRectF& old) {
    QQuickItem::geometryChange(now, old);
    // Only a new size changes the layout; a plain move is carried by the item's own transform in
    // the scene graph.
    if (now.size() != old.size()) {
        m_dirty = true;
        update();
    }
}

// Runs on the render thread with the threaded render loop while the GUI thread is blocked, which
// is why members can be used here without a lock. With no blobs the whole tree goes, sprites
// included, and neither paintCount nor painted() moves. The old node must then be deleted here,
// before null is returned.
QSGNode* BackdropCanvas::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    backdropBaseLayer(m_frame, size(), m_blobs);
    auto* node = static_cast<BackdropNode*>(old);
    if (m_blobs.isEmpty()) {
        delete node;
        m_dirty = false;
        m_painted = m_frame;
        return nullptr;
    }
    if (!node) {
        node = new BackdropNode;
        node->blobRoot = new QSGNode;
        node->spriteRoot = new QSGNode;
        // The order of the children is the drawing order: blobs below, sprites on top.
        node->appendChildNode(node->blobRoot);
        node->appendChildNode(node->spriteRoot);
    }
    while (node->images.size() < m_blobs.size()) {
        QSGImageNode* image = window()->createImageNode();
        // Each blob image owns its texture, unlike the sprite images, whose textures are shared
        // through the node's table.
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Linear);
        node->blobRoot->appendChildNode(image);
        node->images.append(image);
        node->textureColors.append(0);
    }
    for (int i = 0; i < m_blobs.size(); ++i) {
        const BackdropBlob& blob = m_blobs.at(i);
        QSGImageNode* image = node->images.at(i);
        const QRgb key = blob.color.rgba();
        // A new image holds colour 0 but no texture, so the first test is needed for a blob whose
        // colour is itself 0.
        if (!image->texture() || node->textureColors.at(i) != key) {
            image->setTexture(window()->createTextureFromImage(blobImage(blob.color)));
            node->textureColors[i] = key;
        }
        // The square around the circle: centre (100, 80) and radius 50 give a rectangle at (50,
        // 30), 100 wide and high.
        image->setRect(QRectF(blob.centre.x() - blob.radius, blob.centre.y() - blob.radius, 2 * blob.radius,
                              2 * blob.radius));
        image->setSourceRect(QRectF(0, 0, kBlobTextureSize, kBlobTextureSize));
        image->markDirty(QSGNode::DirtyMaterial | QSGNode::DirtyGeometry);
    }
    updateSprites(node);
    // change() measures later frames against this copy, so it is taken only once the nodes match
    // the frame.
    m_painted = m_frame;
    m_dirty = false;
    ++m_paintCount;
    Q_EMIT painted();
    return node;
}

// Fills m_sprites for the current frame and brings the node's slots in line with it. For a sprite
// whose key is unchanged only the matrix and opacity are set, which is the cheap path of a steady
// animation.
void BackdropCanvas::updateSprites(QSGNode* root) {
    auto* node = static_cast<BackdropNode*>(root);
    if (m_layerShown)
        backdropLayer(m_frame, size(), m_sprites);
    else
        m_sprites.clear();
    const double dpr = window()->effectiveDevicePixelRatio();
    if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        paintSprites(node, dpr);
        return;
    }
    // Slots are added but not removed; those beyond the current sprite count are hidden in the
    // loop below.
    while (node->sprites.size() < m_sprites.size()) {
        BackdropNode::Sprite s;
        s.transform = new QSGTransformNode;
        s.opacity = new QSGOpacityNode;
        s.image = window()->createImageNode();
        s.image->setOwnsTexture(false);
        s.image->setFiltering(QSGTexture::Linear);
        s.transform->appendChildNode(s.opacity);
        // The image joins the tree once it has a texture (the software
        // renderer cannot take one without).
        node->spriteRoot->appendChildNode(s.transform);
        node->sprites.push_back(s);
    }
    bool newTexture = false;
    for (std::size_t i = 0; i < node->sprites.size(); ++i) {
        BackdropNode::Sprite& s = node->sprites[i];
        if (i >= m_sprites.size()) {
            if (s.shown)
                s.opacity->setOpacity(0); // a blocked subtree is not drawn
            s.shown = false;
            continue;
        }
        const BackdropSprite& sprite = m_sprites[i];
        if (sprite.shape == SpriteShape::Solid) {
            if (!s.rect)
                s.rect = window()->createRectangleNode();
            if (s.image->parent())
                s.opacity->removeChildNode(s.image);
            if (!s.rect->parent())
                s.opacity->appendChildNode(s.rect);
            s.rect->setRect(QRectF(QPointF(0, 0), sprite.extent));
            s.rect->setColor(sprite.color);
            // Only a translation, because the rectangle already has its full extent;
            // spriteTransform() would scale it again.
            s.transform->setMatrix(QMatrix4x4(QTransform::fromTranslate(sprite.pos.x(), sprite.pos.y())));
            s.opacity->setOpacity(sprite.opacity);
            // Gives up the slot's claim on its former texture, so the cleanup may delete it. The
            // detached image receives a texture again, through the parent test below, before it is
            // next drawn.
            s.key = SpriteKey{SpriteShape::Solid};
            s.shown = true;
            continue;
        }
        if (s.rect && s.rect->parent())
            s.opacity->removeChildNode(s.rect);
        const SpriteKey key = spriteKey(sprite, dpr);
        // True for a slot without a texture, for a changed look, and for an image a plain area had
        // pushed out of the tree.
        if (!s.image->texture() || !(key == s.key) || !s.image->parent()) {
            auto it = node->textures.find(key);
            if (it == node->textures.end()) {
                const SpriteImage& image = spriteImage(sprite, dpr);
                BackdropNode::Texture t;
                t.texture = window()->createTextureFromImage(image.image);
                t.texture->setFiltering(QSGTexture::Linear);
                // Placed so that the sprite's origin is at (0, 0) and turning and scaling happen
                // about it: an anchor of (7, 7) puts the corner at (-7, -7).
                t.rect = QRectF(-image.anchor, image.logicalSize);
                it = node->textures.insert(key, t);
                newTexture = true;
            }
            s.image->setTexture(it->texture);
            s.image->setRect(it->rect);
            // The source is measured in texture pixels, the target rectangle above in logical
            // units.
            s.image->setSourceRect(QRectF(QPointF(0, 0), it->texture->textureSize()));
            if (!s.image->parent())
                s.opacity->appendChildNode(s.image);
            s.key = key;
        }
        QTransform m = spriteTransform(sprite);
        // The wide crest strips slide on whole device pixels: an unscaled
        // blit instead of a filtered one, at under 1.5 pixels per frame.
        if (sprite.shape == SpriteShape::WaveEdge)
            m = QTransform::fromTranslate(std::round(m.dx() * dpr) / dpr, std::round(m.dy() * dpr) / dpr);
        s.transform->setMatrix(QMatrix4x4(m));
        s.opacity->setOpacity(sprite.opacity);
        s.shown = true;
    }
    // A palette or size change leaves textures nobody shows: drop them.
    if (newTexture && node->textures.size() > 2 * qsizetype(node->sprites.size()) + 32) {
        QSet<SpriteKey> used;
        for (const BackdropNode::Sprite& s : node->sprites)
            used.insert(s.key);
        for (auto it = node->textures.begin(); it != node->textures.end();) {
            if (used.contains(it.key())) {
                ++it;
                continue;
            }
            delete it->texture;
            it = node->textures.erase(it);
        }
    }
}

// Refills the single painter node's list in place. The images come from the same spriteImage()
// cache as the textures do.
void BackdropCanvas::paintSprites(QSGNode* root, double dpr) {
    auto* node = static_cast<BackdropNode*>(root);
    if (!node->painterLayer) {
        node->painterLayer = new PainterLayerNode(window());
        node->spriteRoot->appendChildNode(node->painterLayer);
    }
    PainterLayerNode& layer = *node->painterLayer;
    layer.bounds = QRectF(QPointF(0, 0), size());
    layer.items.resize(m_sprites.size());
    for (std::size_t i = 0; i < m_sprites.size(); ++i) {
        const BackdropSprite& sprite = m_sprites[i];
        PainterLayerNode::Item& item = layer.items[i];
        item.opacity = sprite.opacity;
        // Items are reused by index, so what an earlier sprite left in fill, pen or image must be
        // cleared, or render() would take the wrong branch.
        item.pen = QColor();
        if (sprite.shape == SpriteShape::Link) {
            item.fill = QColor();
            item.image = QImage();
            item.pen = sprite.color;
            item.transform = QTransform();
            // The end point follows from length and angle: from (10, 20), length 5 and rotation 0
            // end at (15, 20). These are item coordinates already, hence the identity transform.
            item.line = QLineF(sprite.pos, sprite.pos + sprite.size * QPointF(std::cos(sprite.rotation),
                                                                              std::sin(sprite.rotation)));
            continue;
        }
        if (sprite.shape == SpriteShape::Solid) {
            item.fill = sprite.color;
            item.image = QImage();
            item.target = QRectF(QPointF(0, 0), sprite.extent);
            item.transform = QTransform::fromTranslate(sprite.pos.x(), sprite.pos.y());
            continue;
        }
        const SpriteImage& image = spriteImage(sprite, dpr);
        item.fill = QColor();
        item.image = image.image; // shared, not copied
        item.target = QRectF(-image.anchor, image.logicalSize);
        item.transform = spriteTransform(sprite);
        // Same snapping as for the nodes: at a ratio of 2, -10.3 becomes -21 device pixels, or
        // -10.5.
        if (sprite.shape == SpriteShape::WaveEdge)
            item.transform = QTransform::fromTranslate(std::round(item.transform.dx() * dpr) / dpr,
                                                       std::round(item.transform.dy() * dpr) / dpr);
    }
    // The renderer cannot see that the items changed, so the node has to say so.
    layer.markDirty(QSGNode::DirtyMaterial);
}

} // namespace zv
