/*
 * Paints a small picture of slanted stripes with a centred bold word over them and returns it as
 * PNG bytes encoded in memory, so no image file is needed.
 */
#include "support/screen/captcha_picture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace zv::test {

QByteArray captchaPng() {
    QImage image(220, 56, QImage::Format_ARGB32);
    image.fill(QColor(236, 240, 244));
    QPainter p(&image);
    p.setPen(QPen(QColor(60, 70, 90), 2));
    for (int x = 0; x < 220; x += 14)
        p.drawLine(x, 0, x + 20, 56);
    QFont f = p.font();
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 30, 60));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("d o g r u"));
    // Painting must end before the image is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace zv::test
