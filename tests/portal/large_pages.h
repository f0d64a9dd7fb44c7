// Large portal pages shaped like the ones the portal sends a senior student:
// a timetable with every day and slot full, exam results of many terms with
// one table per course, and a timetable with a long course table. Shared by
// the parser tests and the benchmarks.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zv::test {

inline const QStringList kWeekDays{QStringLiteral("PAZARTESİ"), QStringLiteral("SALI"),
                                   QStringLiteral("ÇARŞAMBA"),  QStringLiteral("PERŞEMBE"),
                                   QStringLiteral("CUMA"),      QStringLiteral("CUMARTESİ"),
                                   QStringLiteral("PAZAR")};

inline QString timetableInfo() {
    return QStringLiteral(
        "<table class=\"bilgi\">\n"
        "<tr><td class=\"bilgi_baslik\">Öğrenci No</td><td>20210042</td></tr>\n"
        "<tr><td class=\"bilgi_baslik\">Adı Soyadı</td><th>:</th><td>Ayşe Yılmaz</td></tr>\n"
        "<tr><td class=\"bilgi_baslik\">Bölüm</td><td>Bilgisayar Mühendisliği</td></tr>\n"
        "</table>\n");
}

inline QString courseRow(int i) {
    return QStringLiteral(
               "<tr><td class=\"belge_satir\">BIL%1</td><td class=\"belge_satir\">Ders %1</td>"
               "<td class=\"belge_satir\">%2</td><td class=\"belge_satir\">Dr. Öğr. Üyesi Ali Veli</td>"
               "<td class=\"belge_satir\">%3</td></tr>\n")
        .arg(100 + i)
        .arg(1 + i % 3)
        .arg(2 + i % 5);
}

// The weekly grid with `perDay` blocks a day; only the days in `filled` get
// their blocks (all of them when empty), the others keep an empty cell.
inline QString timetablePage(int perDay, const QList<int>& filled = {}, int courseRows = 12) {
    QString html = QStringLiteral("<html><head><title>Ders Programı</title></head><body>\n") +
                   timetableInfo() + QStringLiteral("<table class=\"program\">\n<tr>");
    for (const QString& day : kWeekDays)
        html += QStringLiteral("<td class=\"sutun_baslik\">%1</td>").arg(day);
    html += QStringLiteral("</tr>\n<tr>\n");
    for (int d = 0; d < kWeekDays.size(); ++d) {
        html += QStringLiteral(" <td>");
        if (filled.isEmpty() || filled.contains(d)) {
            html += QStringLiteral("<table>\n");
            for (int s = 0; s < perDay; ++s)
                html +=
                    QStringLiteral("  <tr><td class=\"bilgi_satir\">BIL%1%2<br>Ders %1-%2<br><b>A-%3</b><br>"
                                   "%4:00 - %4:50</td></tr>\n")
                        .arg(d + 1)
                        .arg(s, 2, 10, QLatin1Char('0'))
                        .arg(100 + s)
                        .arg(8 + s, 2, 10, QLatin1Char('0'));
            html += QStringLiteral(" </table>");
        }
        html += QStringLiteral("</td>\n");
    }
    html += QStringLiteral("</tr>\n</table>\n<table class=\"dersler\">\n");
    for (int i = 0; i < courseRows; ++i)
        html += courseRow(i);
    return html + QStringLiteral("</table>\n<p>DANIŞMANI: Prof. Dr. Can Demir</p>\n</body></html>\n");
}

// A timetable whose course table holds rows first..first+count.
inline QString courseRowsPage(int first, int count) {
    QString html =
        QStringLiteral("<html><body>\n") + timetableInfo() + QStringLiteral("<table class=\"dersler\">\n");
    for (int i = first; i < first + count; ++i)
        html += courseRow(i);
    return html + QStringLiteral("</table>\n</body></html>\n");
}

// One course's table: a header row, its exam rows and a layout row.
inline QString examCourseTable(int term, int course) {
    const int code = 100 * (term + 1) + course;
    return QStringLiteral("<table class=\"sonuc\">\n"
                          "<tr><th>BIL %1 - Ders %1</th><th>Açıklama</th></tr>\n"
                          "<tr><td>Vize</td><td>%40</td><td>%2</td><td>Ortalama 61</td></tr>\n"
                          "<tr><td>Ödev</td><td>%20</td><td>%3</td><td></td></tr>\n"
                          "<tr><td><table><tr><td> </td></tr></table></td><td>düzen</td></tr>\n"
                          "<tr><td>Final</td><td>%40</td><td>BB</td><td>Sınıf 58</td></tr>\n"
                          "</table>\n")
        .arg(code)
        .arg(40 + (code * 7) % 60)
        .arg(50 + (code * 3) % 50);
}

// Exam results of terms first..first+count, `perTerm` courses each, every
// term under its own heading.
inline QString examResultsPage(int first, int count, int perTerm) {
    QString html = QStringLiteral("<html><body><h2>Sınav Sonuçları</h2>\n");
    for (int t = first; t < first + count; ++t) {
        html += QStringLiteral("<h3>%1-%2 %3</h3>\n<div class=\"donem\">\n")
                    .arg(2018 + t / 2)
                    .arg(2019 + t / 2)
                    .arg(t % 2 ? QStringLiteral("Bahar") : QStringLiteral("Güz"));
        for (int c = 0; c < perTerm; ++c)
            html += examCourseTable(t, c);
        html += QStringLiteral("</div>\n");
    }
    return html + QStringLiteral("</body></html>\n");
}

} // namespace zv::test
