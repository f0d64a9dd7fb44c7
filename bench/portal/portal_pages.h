// Portal pages of a chosen size, shaped like the ones the portal sends.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace zv::bench {

// Info table, a five-day grid of 40 blocks a day, then course rows up to the size.
inline QString timetablePage(qsizetype targetBytes) {
    QString html =
        QStringLiteral("<html><body><table>"
                       "<tr><td class=bilgi_baslik>Öğrenci No</td><td>20210042</td></tr></table>"
                       "<table><tr><td class=sutun_baslik>PAZARTESİ</td><td class=sutun_baslik>SALI</td>"
                       "<td class=sutun_baslik>ÇARŞAMBA</td><td class=sutun_baslik>PERŞEMBE</td>"
                       "<td class=sutun_baslik>CUMA</td></tr><tr>");
    QString cell = QStringLiteral("<td><table>");
    for (int i = 0; i < 40; ++i)
        cell += QStringLiteral(
                    "<tr><td class=bilgi_satir>BIL%1<br>Programlama %1<br>A-%1<br>09:00 - 09:50</td></tr>")
                    .arg(100 + i);
    cell += QStringLiteral("</table></td>");
    for (int d = 0; d < 5; ++d)
        html += cell;
    html += QStringLiteral("</tr></table><table>");
    int i = 0;
    // The size is counted as the page grows: converting it whole each time is quadratic.
    for (qsizetype bytes = html.toUtf8().size(), done = html.size(); bytes < targetBytes - 200;
         bytes += QStringView(html).mid(done).toUtf8().size(), done = html.size()) {
        for (int k = 0; k < 20; ++k, ++i)
            html += QStringLiteral(
                        "<tr><td class=belge_satir>BIL%1</td><td class=belge_satir>Ders %1</td>"
                        "<td class=belge_satir>1</td><td class=belge_satir>Dr. Öğr. Üyesi Ali Veli</td>"
                        "<td class=belge_satir>4</td></tr>")
                        .arg(i);
    }
    return html + QStringLiteral("</table><p>DANIŞMANI: Prof. Dr. Can Demir</p></body></html>");
}

// One table: a header row per course, its exam rows, now and then a layout row.
inline QString examResultsPage(qsizetype targetBytes) {
    QString html = QStringLiteral("<html><body><h2>Sınav Sonuçları</h2>\n<table>\n");
    int i = 0;
    // The size is counted as the page grows: converting it whole each time is quadratic.
    for (qsizetype bytes = html.toUtf8().size(), done = html.size(); bytes < targetBytes - 200;
         bytes += QStringView(html).mid(done).toUtf8().size(), done = html.size()) {
        for (int k = 0; k < 10; ++k, ++i) {
            html += QStringLiteral("<tr><th>BIL %1 - Programlama %1</th><th>Açıklama</th></tr>\n"
                                   "<tr><td>Vize</td><td>%40</td><td>85</td><td>Ortalama 61</td></tr>\n"
                                   "<tr><td>Ödev</td><td>%20</td><td>90</td><td></td></tr>\n"
                                   "<tr><td>Final</td><td>%40</td><td>BB</td><td>Sınıf 58</td></tr>\n")
                        .arg(100 + i);
            if (i % 4 == 0)
                html +=
                    QStringLiteral("<tr><td><table><tr><td> </td></tr></table></td><td>düzen</td></tr>\n");
        }
    }
    return html + QStringLiteral("</table>\n</body></html>");
}

// The message list endpoint's JSON with rows up to the size.
inline QString messageList(qsizetype targetBytes) {
    QJsonArray rows;
    QByteArray text;
    int id = 1;
    do {
        for (int k = 0; k < 200; ++k, ++id)
            rows.append(QJsonObject{
                {"id", id},
                {"cell", QJsonArray{QString::number(id), "Dr. Öğr. Üyesi Ali Veli",
                                    QStringLiteral("Vize sınavı hakkında duyuru %1").arg(id),
                                    "BIL101 dersini alan öğrenciler", "2026-03-12T14:05:00", "", "0"}}});
        text = QJsonDocument(QJsonObject{{"rows", rows}, {"total", 1}}).toJson(QJsonDocument::Compact);
    } while (text.size() < targetBytes);
    return QString::fromUtf8(text);
}

} // namespace zv::bench
