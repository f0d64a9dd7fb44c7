#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

namespace zv::test {

// One page of a test PDF: its lines of text from the top left, its size,
// and a band of colour across it (none when invalid).
struct PdfTestPage {
    QString text;
    QPageSize size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QColor band;
};

// Where writePdf draws a page's band, in points from the page's top (across
// the page but for its 20 pt margins).
inline constexpr int kBandTop = 300;
inline constexpr int kBandHeight = 60;

// Writes a real PDF (text in DejaVu Sans, embedded); needs a QGuiApplication.
inline bool writePdf(const QString& path, const QList<PdfTestPage>& pages) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    const auto layoutOf = [](const PdfTestPage& page) {
        return QPageLayout(page.size, page.orientation, QMarginsF(20, 20, 20, 20));
    };
    if (!pages.isEmpty())
        writer.setPageLayout(layoutOf(pages.first()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(11);
    painter.setFont(font);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(layoutOf(pages[i]));
            writer.newPage();
        }
        // The painter's origin is the top left inside the 20 pt margins.
        if (pages[i].band.isValid())
            painter.fillRect(QRect(0, kBandTop - 20, writer.width(), kBandHeight), pages[i].band);
        int y = 40;
        for (const QString& line : pages[i].text.split(u'\n', Qt::SkipEmptyParts)) {
            painter.drawText(40, y, line);
            y += 18;
        }
    }
    return painter.end();
}

// Writes a real A4 PDF with one page per entry; each line of an entry is
// drawn as text on its page (an empty entry leaves its page blank).
inline bool writeTextPdf(const QString& path, const QStringList& pages) {
    QList<PdfTestPage> list;
    for (const QString& text : pages)
        list.append(PdfTestPage{text});
    return writePdf(path, list);
}

} // namespace zv::test
