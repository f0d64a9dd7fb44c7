#pragma once

#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

namespace zv::test {

// Writes a real PDF with one page per entry; each line of an entry is drawn
// as text on its page (an empty entry leaves its page blank).
inline bool writeTextPdf(const QString& path, const QStringList& pages) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20));
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(11);
    painter.setFont(font);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        int y = 40;
        for (const QString& line : pages[i].split(u'\n', Qt::SkipEmptyParts)) {
            painter.drawText(40, y, line);
            y += 18;
        }
    }
    return painter.end();
}

} // namespace zv::test
