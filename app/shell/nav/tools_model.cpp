/*
 * Supplies the tools page with its fixed tool list and decides whether a tapped tool may open. QML
 * draws the tiles from entries and passes the tapped position back to open, so that position is
 * the only link between a tile and its tool. A true result leaves the navigation to the caller. A
 * refused portal tool is explained through the snack bar, either the one given at construction or
 * the engine's.
 */
#include "shell/nav/tools_model.h"

#include "core/ui/snack_bar.h"

#include <QQmlEngine>

namespace zv {

// Built once on first use and shared afterwards. Reordering it changes the meaning of each index,
// so the page's own order must change with it.
const QList<ToolEntry>& toolEntries() {
    static const QList<ToolEntry> entries = {
        {QStringLiteral("calculator"), QStringLiteral("#10B981"), QStringLiteral("GNO hesaplayıcı"),
         QStringLiteral("Derslerini ve notlarını gir, ortalamanı hesapla."), false},
        {QStringLiteral("school"), QStringLiteral("#14B8A6"), QStringLiteral("Burslar"),
         QStringLiteral("Burs veren kurumlar, başvuru tarihleri, şartlar ve sonuçlar."), false},
        {QStringLiteral("book"), QStringLiteral("#6366F1"), QStringLiteral("Çalışma planı"),
         QStringLiteral("Sınavlarına ve ders notlarına göre gün gün plan (yapay zekâ)."), false},
        {QStringLiteral("calendar"), QStringLiteral("#3B82F6"), QStringLiteral("Akademik takvim"),
         QStringLiteral("Dönem başı, sınav haftaları, tatiller."), true},
        {QStringLiteral("mail"), QStringLiteral("#0EA5E9"), QStringLiteral("OİS mesajları"),
         QStringLiteral("OİS mesaj kutundaki duyurular ve mesajlar."), true},
        {QStringLiteral("pdf"), QStringLiteral("#EF4444"), QStringLiteral("PDF analizi"),
         QStringLiteral("Ders notundan özet, formül, terim ve soru çıkar."), false},
        {QStringLiteral("quiz"), QStringLiteral("#8B5CF6"), QStringLiteral("Deneme sınavı"),
         QStringLiteral("Ders notlarından otomatik test oluştur."), false},
        {QStringLiteral("robot"), QStringLiteral("#EC4899"), QStringLiteral("Yapay zekâ sohbet"),
         QStringLiteral("Derslerinle ilgili soru sor, anında cevap al."), false},
    };
    return entries;
}

int toolColumns(double contentWidth) {
    return contentWidth >= 900 ? 3 : contentWidth >= 480 ? 2 : 1;
}

QString comingSoonText(const QString& name) {
    return name + QStringLiteral(" yakında geliyor.");
}

// portalGated is not passed on to QML; the gate is applied in open at the moment of the tap.
QVariantList ToolsModel::entries() const {
    QVariantList list;
    for (const ToolEntry& e : toolEntries())
        list.append(QVariantMap{{QStringLiteral("icon"), e.icon},
                                {QStringLiteral("color"), e.color},
                                {QStringLiteral("title"), e.title},
                                {QStringLiteral("description"), e.description}});
    return list;
}

// An injected bar wins. An object created outside QML has no engine, so the result can be null and
// callers must check it.
SnackBar* ToolsModel::snackBar() {
    if (m_snackBar)
        return m_snackBar;
    QQmlEngine* engine = qmlEngine(this);
    return engine ? SnackBar::of(engine) : nullptr;
}

// With the portal hidden, index 3 returns false and shows "Akademik takvim yakında geliyor.";
// index 0 returns true. An index of -1 or 8 returns false without a note.
bool ToolsModel::open(int index, bool oisVisible) {
    const QList<ToolEntry>& all = toolEntries();
    if (index < 0 || index >= all.size())
        return false;
    const ToolEntry& e = all[index];
    if (e.portalGated && !oisVisible) {
        if (SnackBar* bar = snackBar()) {
            bar->hide();
            bar->show(comingSoonText(e.title), kComingSoonMs);
        }
        return false;
    }
    return true;
}

} // namespace zv
