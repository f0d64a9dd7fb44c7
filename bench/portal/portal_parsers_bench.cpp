// Parsing a large timetable page and message list, as the portal sends them.
#include "portal/ois_parsers.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

QString timetablePage(qsizetype targetBytes) {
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
    while (html.toUtf8().size() < targetBytes - 200) {
        for (int k = 0; k < 100; ++k, ++i)
            html += QStringLiteral(
                        "<tr><td class=belge_satir>BIL%1</td><td class=belge_satir>Ders %1</td>"
                        "<td class=belge_satir>1</td><td class=belge_satir>Dr. Öğr. Üyesi Ali Veli</td>"
                        "<td class=belge_satir>4</td></tr>")
                        .arg(i);
    }
    return html + QStringLiteral("</table><p>DANIŞMANI: Prof. Dr. Can Demir</p></body></html>");
}

QString messageList(qsizetype targetBytes) {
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

void BM_TimetablePage(benchmark::State& state) {
    const QString html = timetablePage(1 << 20);
    const auto bytes = html.toUtf8().size();
    for (auto _ : state) {
        const zv::OisSchedule s = zv::parseOisSchedule(html);
        benchmark::DoNotOptimize(s.courses.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_TimetablePage)->Unit(benchmark::kMillisecond);

void BM_MessageList(benchmark::State& state) {
    const QString json = messageList(1 << 20);
    const auto bytes = json.toUtf8().size();
    for (auto _ : state) {
        const auto page = zv::parseMessageList(json);
        benchmark::DoNotOptimize(page.first.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_MessageList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
