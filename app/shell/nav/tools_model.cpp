#include "shell/nav/tools_model.h"

#include "core/ui/snack_bar.h"
#include "shell/nav/screen_paths.h"

#include <QQmlEngine>

namespace zv {

namespace {

const QString kToolPage = QStringLiteral("Zelvora/Shell/ToolPage.qml");

// A body screen inside a page of ours with a top bar of that title.
QVariantMap titledPage(const QString& title, const QString& body) {
    return {{QStringLiteral("title"), title}, {QStringLiteral("body"), body}};
}

} // namespace

const QList<ToolEntry>& toolEntries() {
    static const QList<ToolEntry> entries = {
        {QStringLiteral("calculator"),
         QStringLiteral("#10B981"),
         QStringLiteral("GNO hesaplayıcı"),
         QStringLiteral("Derslerini ve notlarını gir, ortalamanı hesapla."),
         QStringLiteral("Zelvora/Academics/GpaCalculatorScreen.qml"),
         {},
         false},
        {QStringLiteral("school"),
         QStringLiteral("#14B8A6"),
         QStringLiteral("Burslar"),
         QStringLiteral("Burs veren kurumlar, başvuru tarihleri, şartlar ve sonuçlar."),
         QStringLiteral("Zelvora/Academics/ScholarshipsScreen.qml"),
         {},
         false},
        {QStringLiteral("book"),
         QStringLiteral("#6366F1"),
         QStringLiteral("Çalışma planı"),
         QStringLiteral("Sınavlarına ve ders notlarına göre gün gün plan (yapay zekâ)."),
         QStringLiteral("Zelvora/Ai/StudyPlannerScreen.qml"),
         {},
         false},
        {QStringLiteral("calendar"),
         QStringLiteral("#3B82F6"),
         QStringLiteral("Akademik takvim"),
         QStringLiteral("Dönem başı, sınav haftaları, tatiller."),
         QStringLiteral("Zelvora/Academics/AcademicCalendarPage.qml"),
         {},
         true},
        {QStringLiteral("mail"), QStringLiteral("#0EA5E9"), QStringLiteral("OİS mesajları"),
         QStringLiteral("OİS mesaj kutundaki duyurular ve mesajlar."), kToolPage,
         titledPage(QStringLiteral("OİS Mesajları"), QStringLiteral("Zelvora/Portal/OisInboxScreen.qml")),
         true},
        {QStringLiteral("pdf"),
         QStringLiteral("#EF4444"),
         QStringLiteral("PDF analizi"),
         QStringLiteral("Ders notundan özet, formül, terim ve soru çıkar."),
         QStringLiteral("Zelvora/Ai/PdfAnalysisScreen.qml"),
         {{QStringLiteral("mockExam"), false}},
         false},
        {QStringLiteral("quiz"),
         QStringLiteral("#8B5CF6"),
         QStringLiteral("Deneme sınavı"),
         QStringLiteral("Ders notlarından otomatik test oluştur."),
         QStringLiteral("Zelvora/Ai/PdfAnalysisScreen.qml"),
         {{QStringLiteral("mockExam"), true}},
         false},
        {QStringLiteral("robot"),
         QStringLiteral("#EC4899"),
         QStringLiteral("Yapay zekâ sohbet"),
         QStringLiteral("Derslerinle ilgili soru sor, anında cevap al."),
         QStringLiteral("Zelvora/Ai/AiChatScreen.qml"),
         {},
         false},
    };
    return entries;
}

int toolColumns(double contentWidth) {
    return contentWidth >= 900 ? 3 : contentWidth >= 480 ? 2 : 1;
}

QString comingSoonText(const QString& name) {
    return name + QStringLiteral(" yakında geliyor.");
}

QVariantList ToolsModel::entries() const {
    QVariantList list;
    for (const ToolEntry& e : toolEntries())
        list.append(QVariantMap{{QStringLiteral("icon"), e.icon},
                                {QStringLiteral("color"), e.color},
                                {QStringLiteral("title"), e.title},
                                {QStringLiteral("description"), e.description}});
    return list;
}

SnackBar* ToolsModel::snackBar() {
    if (m_snackBar)
        return m_snackBar;
    QQmlEngine* engine = qmlEngine(this);
    return engine ? SnackBar::of(engine) : nullptr;
}

QVariantMap ToolsModel::open(int index, bool oisVisible) {
    const QList<ToolEntry>& all = toolEntries();
    if (index < 0 || index >= all.size())
        return {};
    const ToolEntry& e = all[index];
    const QString screen =
        e.page == kToolPage ? e.properties.value(QStringLiteral("body")).toString() : e.page;
    const bool built = m_exists ? m_exists(screen) : screenExists(screen);
    if ((e.portalGated && !oisVisible) || !built) {
        if (SnackBar* bar = snackBar()) {
            bar->hide();
            bar->show(comingSoonText(e.title), kComingSoonMs);
        }
        return {{QStringLiteral("page"), QString()}};
    }
    return {{QStringLiteral("page"), e.page}, {QStringLiteral("properties"), e.properties}};
}

} // namespace zv
