/*
 * Holds the fixed list of faculties with their departments and answers two questions from it:
 * which faculties there are, and which departments belong to one. Both answers come from the same
 * table, so a name returned by faculties() finds its entry in departmentsOf().
 */
#include "account/ui/faculty_departments.h"

namespace zv {

// The table is built on the first call and then returned by reference to every caller, so the
// reference stays valid while the program runs normally. Renaming an entry does not change
// accounts that already hold the old text, and departmentsOf() no longer finds an old faculty
// name.
const QList<FacultyDepartments>& facultyDepartments() {
    // A programme taught in two languages has two entries with the language in the text, as in
    // "Ekonomi (Türkçe)" and "Ekonomi (İngilizce)", so the chosen text alone tells them apart.
    // kDepartmentNotListed is not part of the table.
    static const QList<FacultyDepartments> table{
        {QStringLiteral("Güzel Sanatlar, Tasarım ve Mimarlık Fakültesi"),
         {QStringLiteral("Çizgi Film ve Animasyon"), QStringLiteral("Dijital Oyun Tasarımı"),
          QStringLiteral("Gastronomi ve Mutfak Sanatları"), QStringLiteral("Görsel İletişim Tasarımı"),
          QStringLiteral("Grafik Tasarım"), QStringLiteral("İç Mimarlık ve Çevre Tasarımı"),
          QStringLiteral("Mimarlık"), QStringLiteral("Müzik"), QStringLiteral("Radyo, Televizyon ve Sinema"),
          QStringLiteral("Resim"), QStringLiteral("Tekstil ve Moda Tasarımı"), QStringLiteral("Tiyatro")}},
        {QStringLiteral("İktisadi, İdari ve Sosyal Bilimler Fakültesi"),
         {QStringLiteral("Ekonomi (Türkçe)"), QStringLiteral("Ekonomi (İngilizce)"),
          QStringLiteral("Havacılık Yönetimi"), QStringLiteral("İşletme (Türkçe)"),
          QStringLiteral("İşletme (İngilizce)"),
          QStringLiteral("Siyaset Bilimi ve Uluslararası İlişkiler (İngilizce)"),
          QStringLiteral("Uluslararası Ticaret ve İşletmecilik (Türkçe)"),
          QStringLiteral("Uluslararası Ticaret ve İşletmecilik (İngilizce)"),
          QStringLiteral("Yönetim Bilişim Sistemleri (Türkçe)"),
          QStringLiteral("Yönetim Bilişim Sistemleri (İngilizce)"),
          QStringLiteral("Veri Bilimi ve Analitiği")}},
        {QStringLiteral("İletişim Fakültesi"),
         {QStringLiteral("Halkla İlişkiler ve Reklamcılık"), QStringLiteral("Yeni Medya ve İletişim")}},
        {QStringLiteral("İnsan ve Toplum Bilimleri Fakültesi"),
         {QStringLiteral("İngiliz Dili ve Edebiyatı"), QStringLiteral("İngilizce Mütercim ve Tercümanlık"),
          QStringLiteral("Psikoloji (Türkçe)"), QStringLiteral("Psikoloji (İngilizce)"),
          QStringLiteral("Tarih")}},
        {QStringLiteral("Mühendislik ve Doğa Bilimleri Fakültesi"),
         {QStringLiteral("Bilgisayar Mühendisliği (Türkçe)"),
          QStringLiteral("Bilgisayar Mühendisliği (İngilizce)"), QStringLiteral("Yazılım Mühendisliği"),
          QStringLiteral("Elektrik-Elektronik Mühendisliği (Türkçe)"),
          QStringLiteral("Elektrik-Elektronik Mühendisliği (İngilizce)"),
          QStringLiteral("Endüstri Mühendisliği"), QStringLiteral("Bilişim Sistemleri Mühendisliği")}},
        {QStringLiteral("Sağlık Bilimleri Fakültesi"),
         {QStringLiteral("Hemşirelik"), QStringLiteral("Ebelik"), QStringLiteral("Ergoterapi")}},
        {QStringLiteral("Spor Bilimleri Fakültesi"),
         {QStringLiteral("Antrenörlük Eğitimi"), QStringLiteral("Spor Yöneticiliği"),
          QStringLiteral("Rekreasyon")}},
        {QStringLiteral("Tavrel Meslek Yüksekokulu"),
         {QStringLiteral("Turist Rehberliği"), QStringLiteral("Uçak Teknolojisi"),
          QStringLiteral("Siber Güvenlik")}},
    };
    return table;
}

// Builds a new list on each call, in table order and unsorted.
QStringList faculties() {
    QStringList names;
    for (const FacultyDepartments& f : facultyDepartments())
        names << f.faculty;
    return names;
}

// The name must match exactly, case and blanks included: "İletişim Fakültesi" gives its two
// departments, "iletişim fakültesi" an empty list. The first match wins, so a second entry of the
// same name would not be reached.
QStringList departmentsOf(const QString& faculty) {
    for (const FacultyDepartments& f : facultyDepartments())
        if (f.faculty == faculty)
            return f.departments;
    return {};
}

} // namespace zv
