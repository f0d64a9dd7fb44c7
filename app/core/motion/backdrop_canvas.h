#pragma once

#include "core/motion/backdrop_layers.h"
#include "core/motion/backdrop_painter.h"

#include <QList>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace zv {

// Draws a backdrop frame through the scene graph: each blob and each shape
// of the style's layer is a textured node whose image is made once (per
// colour and size); a frame only moves, turns, scales and fades the nodes.
// Nothing is redrawn when the frame does not change.
class BackdropCanvas : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int style READ style WRITE setStyle NOTIFY frameChanged)
    Q_PROPERTY(double t READ t WRITE setT NOTIFY frameChanged)
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY frameChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY frameChanged)
    Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)

public:
    explicit BackdropCanvas(QQuickItem* parent = nullptr);

    int style() const { return int(m_frame.style); }
    void setStyle(int style);
    double t() const { return m_frame.t; }
    void setT(double t);
    QList<QColor> colors() const;
    void setColors(const QList<QColor>& colors);
    bool dark() const { return m_frame.dark; }
    void setDark(bool dark);
    // Scene-graph updates so far (tests check that still frames cost nothing).
    int paintCount() const { return m_paintCount; }
    const BackdropFrame& frame() const { return m_frame; }
    // Benchmarks: the base layer alone, without the style's shapes.
    void setLayerShown(bool on);

    // The radial gradient image of one blob colour (cached per colour).
    static QImage blobImage(const QColor& color);

Q_SIGNALS:
    void frameChanged();
    void painted();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& old) override;

private:
    void change(const BackdropFrame& next);
    void updateSprites(QSGNode* root);
    void paintSprites(QSGNode* root, double dpr);

    BackdropFrame m_frame;
    BackdropFrame m_painted;
    bool m_dirty = true;
    bool m_layerShown = true;
    int m_paintCount = 0;
    // Reused by every frame, so a steady animation allocates nothing.
    QList<BackdropBlob> m_blobs;
    std::vector<BackdropSprite> m_sprites;
};

} // namespace zv
