/*
 * Builds a fixed list of scholarships and turns it into card rows for a page, judged by the time
 * at hand. The list is made once and shared; sorting and filtering work on copies. The chip text,
 * the sort rank, the open filter and the card's tone all go through scholarshipStatus(), so they
 * agree when they get the same time. A setter of the view that changes something emits changed(),
 * and the view's own connection to that signal rebuilds the rows through entries().
 */
#include "academics/ui/scholarships.h"

#include "core/ui/date_format.h"
#include "zelvora/build_config.h"

#include <QDesktopServices>
#include <QHash>

#include <algorithm>

namespace zv {

// The switch has no default, so a compiler that warns about unhandled enum values can point out a
// new kind without a label. The empty string at the end is for values outside the enum.
QString scholarshipKindLabel(ScholarshipKind kind) {
    switch (kind) {
    case ScholarshipKind::state:
        return QStringLiteral("Devlet");
    case ScholarshipKind::research:
        return QStringLiteral("Araştırma desteği");
    case ScholarshipKind::foundation:
        return QStringLiteral("Vakıf / dernek");
    case ScholarshipKind::municipality:
        return QStringLiteral("Belediye");
    case ScholarshipKind::university:
        return QStringLiteral("Üniversite");
    }
    return {};
}

// Gives the line of a card's private university section. Only the text for no is flagged as an
// error there; the other three values are shown plainly.
QString privateUniLabel(PrivateUni value) {
    switch (value) {
    case PrivateUni::yes:
        return QStringLiteral("Vakıf üniversitesi öğrencileri başvurabilir");
    case PrivateUni::no:
        return QStringLiteral("Sadece devlet üniversitesi öğrencileri");
    case PrivateUni::fullScholarship:
        return QStringLiteral("Vakıf üniversitesinde sadece %100 burslu okuyanlar");
    case PrivateUni::check:
        return QStringLiteral("Vakıf üniversitesi şartını resmî kılavuzdan kontrol et");
    }
    return {};
}

namespace {

// The provider pages of the build settings ("id=url" pairs); the
// university's own entry points to the site of the calendar page.
QUrl providerUrl(const QString& id) {
    // Decided before the table is consulted, so a pair with this id in the settings has no effect.
    // Only the scheme and the authority of the calendar page's address remain.
    if (id == QStringLiteral("university")) {
        const QUrl page(QString::fromUtf8(build::calendarPageUrl));
        return page.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    }
    // Parsed once, at the first call with another id, and kept for the later ones.
    static const QHash<QString, QUrl> urls = [] {
        QHash<QString, QUrl> map;
        for (const QString& pair :
             QString::fromUtf8(build::scholarshipUrls).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The first equals sign splits the pair, so later ones stay in the address: "a=x?b=1"
            // gives the id "a" and the address "x?b=1". A pair without the sign, or with nothing
            // before it, is skipped.
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            if (eq > 0)
                map.insert(pair.left(eq), QUrl(pair.mid(eq + 1)));
        }
        return map;
    }();
    // An id without a pair gets an empty QUrl, which openSite() ignores because it has no scheme.
    return urls.value(id);
}

// Fixes the year of every dated entry to 2026. A new season means a change here, in
// catalogueDate() and in the entry texts that name a year. The result is an optional to fit date
// fields that may be empty.
std::optional<QDate> day(int month, int d) {
    return QDate(2026, month, d);
}

// The entries are filled by position, so the values must follow the field order of Scholarship.
// Steps, eligibility and documents are three lists in a row: swapping two of them would still
// compile, but their lines would appear under the wrong heading. Each id must be unique, as it
// selects the link and also keys the expanded state in the view. The order of the entries matters
// only where the sort finds a tie.
QList<Scholarship> buildCatalogue() {
    using K = ScholarshipKind;
    using P = PrivateUni;
    QList<Scholarship> list;
    // At noon on 29 October 2026 this entry is open with 2 days left, and it stays open through
    // the whole of 31 October.
    list.append(
        {"vgm",
         "Vakıflar Genel Müdürlüğü Yükseköğrenim Bursu",
         "Vakıflar Genel Müdürlüğü (VGM)",
         K::state,
         "Aylık 4.000 TL, 8 ay (Ekim–Mayıs)",
         day(10, 22),
         day(10, 31),
         "Her yıl Ekim ayında",
         "Sonuçlar kurumun sitesinde ve e-Devlet'te duyurulur, genelde Kasım–Aralık aylarında.",
         {"Kurumun sitesindeki burs başvurusu bölümünü aç.",
          "e-Devlet ile giriş yap; aile ve gelir bilgilerini doldur.",
          "Son gün 31 Ekim saat 23.59: başvurunun kaydedildiğinden emin ol."},
         {"T.C. vatandaşı olmak", "Örgün öğretimde ön lisans/lisans öğrencisi olmak",
          "Maddi ihtiyaç (aile geliri, kardeş sayısı vb. puanlanır)",
          "Başka bir kamu kurumundan burs almamak"},
         {},
         P::check,
         {},
         QStringLiteral("Tarihler haberlerden alındı; başvurmadan önce kurumun duyurusunu kontrol et.")});
    // The deadline stands twice, in the date field that drives the status and in the step text
    // that the reader sees, so both have to change together.
    list.append({"tubitak-2209a",
                 "TÜBİTAK 2209-A Araştırma Projeleri Desteği",
                 "TÜBİTAK BİDEB",
                 K::research,
                 "Proje bütçesi (malzeme, cihaz, seyahat, hizmet alımı), en çok 12 ay",
                 day(10, 7),
                 day(11, 11),
                 "Her yıl Ekim–Kasım (2026 çağrısı açık)",
                 "Sonuçlar bahar döneminde TÜBİTAK'ın sistemi üzerinden açıklanır; şartlı kabul alan "
                 "projeler danışmanla düzeltilir.",
                 {"Proje fikrini bir öğretim üyesiyle (akademik danışmanınla) konuş.",
                  "Projeyi e-Devlet ile girdiğin TÜBİTAK yönetim sistemine (TYBS) gir; başvuru formu "
                  "girdiklerinden oluşur.",
                  "Danışmanın başvuruyu 11 Kasım 2026 saat 17.30'a kadar onaylamalı.",
                  "Üniversitenin yetkilisi 16–23 Kasım arasında başvuruyu elektronik olarak imzalar."},
                 {"Lisans öğrencisi olmak (açıköğretim ve hazırlık öğrencileri başvuramaz)",
                  "Güncel YÖK kaydı olan bir akademik danışman", "Yapılabilir bir araştırma projesi önerisi"},
                 {},
                 P::yes,
                 {},
                 QStringLiteral("Nakit burs değil, projen için bütçe desteği; özgeçmişinde çok değerli.")});
    // Shares its provider with "tev" further down but has its own id, so the settings need a
    // separate pair for each of the two. The empty note at the end leaves the note section out of
    // the card.
    list.append(
        {"tev-sanat",
         "TEV Üstün Başarı Sanat Bursu",
         "Türk Eğitim Vakfı (TEV)",
         K::foundation,
         "Aylık burs (tutarı kılavuzda)",
         day(10, 19),
         day(11, 5),
         "Her yıl Ekim–Kasım",
         "Vakıf değerlendirmeden sonra adaylara haber verir.",
         {"Vakfın sitesindeki duyuruyu ve kılavuzu oku.", "Vakfın belirttiği çevrim içi kanaldan başvur."},
         {"Sanat alanında (müzik, resim vb.) okuyor olmak", "Üstün başarı (yarışma, ödül, portfolyo)"},
         {},
         P::check,
         {},
         std::nullopt});
    // Only the two dates drive the state of the card. The amount, the period and the payment days
    // are plain text, shown as written, and need an edit by hand when the terms change.
    list.append(
        {"kyk",
         "GSB (KYK) Burs ve Öğrenim Kredisi",
         "Gençlik ve Spor Bakanlığı",
         K::state,
         "Lisans: aylık 4.000 TL (2026; yeni dönem tutarı açıklanınca değişir)",
         day(10, 12),
         day(10, 16),
         "Her yıl Ekim ortası, sadece birkaç gün açık",
         "Sonuçlar genelde Kasım'da e-Devlet'te açıklanır; ardından taahhütname e-Devlet'te onaylanır.",
         {"e-Devlet'te \"GSB Burs/Kredi Başvurusu\" hizmetini aç.",
          "Öğrenim, aile ve gelir bilgilerini doldur (burs ve kredi için tek başvuru).",
          "Sonuçtan sonra taahhütnameyi e-Devlet'te onayla; ödeme her ayın 6'sı ile 10'u arasında yatar."},
         {"T.C. vatandaşı olmak", "Ön lisans/lisans öğrencisi olmak (ilk kez yerleşenler ve ara sınıflar)",
          "Ailenin gelir durumu puanlanır"},
         {},
         P::check,
         {},
         QStringLiteral("Öğrenim bilgin yanlışsa başvuru geçersiz olur: Öğrenci İşleri'ne git. Sorular için "
                        "bakanlığın destek hattını arayabilirsin.")});
    // The value fullScholarship passes the private university filter, because that filter removes
    // nothing but PrivateUni::no. The condition itself is still spelled out in the card's section.
    list.append(
        {"ibb",
         "İBB Genç Üniversiteli Eğitim Desteği",
         "İstanbul Büyükşehir Belediyesi",
         K::municipality,
         "Yıllık 20.000 TL (2026-2027)",
         day(9, 29),
         day(10, 23),
         "Her yıl Eylül sonu – Ekim/Kasım",
         "Geçen yıl sonuçlar 2 Ocak'ta açıklandı; kurumun başvuru sitesinden sorgulanır.",
         {"Kurumun başvuru sitesini ya da şehir uygulamasını aç.", "e-Devlet ile giriş yap ve formu doldur."},
         {"T.C. vatandaşı olmak", "Kendin ya da ailen İstanbul'da oturuyor olmak",
          "Normal öğrenim süresi içinde olmak"},
         {},
         P::fullScholarship,
         {},
         std::nullopt});
    list.append(
        {"tdv",
         "Türkiye Diyanet Vakfı Yurt İçi Bursları",
         "Türkiye Diyanet Vakfı (TDV)",
         K::foundation,
         "Programa göre değişir",
         day(9, 24),
         day(10, 11),
         "Her yıl Eylül sonu – Ekim",
         "Sonuçlar vakfın burs sitesinden duyurulur.",
         {"Vakfın burs sitesindeki kılavuzu oku.", "Aynı sitede hesap aç ve çevrim içi başvur."},
         {"T.C. vatandaşı, bekâr üniversite öğrencisi olmak", "Programa göre başarı ve ihtiyaç şartları"},
         {},
         P::check,
         {},
         QStringLiteral("Tarihler tek bir haberden alındı; resmî duyurudan doğrula.")});
    // PrivateUni::no hides this entry while the private university filter is on; with the filter
    // off, its section is flagged as an error.
    list.append(
        {"tev",
         "TEV Üniversite (Eğitim) Bursu",
         "Türk Eğitim Vakfı (TEV)",
         K::foundation,
         "Aylık 8.000 TL, 9 ay (Üstün Başarı Bursu aylık 16.000 TL)",
         day(9, 14),
         day(10, 8),
         "Her yıl Eylül ortası – Ekim başı",
         "Vakıf mülakat ya da değerlendirmeden sonra haber verir.",
         {"Vakfın mobil uygulamasını kur (ya da sitesindeki bağlantıyı izle).", "Formu ve belgeleri yükle."},
         {"T.C. vatandaşı, 25 yaşını geçmemiş olmak", "Üniversiteye YKS ile yerleşmiş olmak",
          "Akademik başarı + maddi ihtiyaç"},
         {},
         P::no,
         {},
         std::nullopt});
    list.append({"tog",
                 "TOG Bursu",
                 "Toplum Gönüllüleri Vakfı",
                 K::foundation,
                 "Aylık 4.500 TL, 9 ay (bursiyerlerden gönüllü çalışma beklenir)",
                 day(9, 14),
                 day(10, 2),
                 "Her yıl Eylül",
                 "Vakıf mülakatlardan sonra haber verir.",
                 {"Vakfın sitesindeki burs duyurusundan çevrim içi başvur."},
                 {"Maddi ihtiyaç", "Toplumsal sorumluluk projelerine katılmaya istekli olmak"},
                 {},
                 P::check,
                 {},
                 std::nullopt});
    list.append({"anadolu",
                 "Anadolu Vakfı Bursu",
                 "Anadolu Vakfı",
                 K::foundation,
                 "Değişken",
                 day(9, 1),
                 day(9, 30),
                 "Her yıl Eylül",
                 "Vakıf adaylara haber verir.",
                 {"Vakfın sitesindeki burs sayfasından başvur."},
                 {"Tam zamanlı lisans öğrencisi olmak", "Başarı + maddi ihtiyaç"},
                 {},
                 P::fullScholarship,
                 {},
                 std::nullopt});
    // The only entry with a documents list, and so the only card that gets the section for
    // required documents.
    list.append(
        {"cydd",
         "ÇYDD Üniversite Bursu",
         "Çağdaş Yaşamı Destekleme Derneği",
         K::foundation,
         "Aylık burs (2026-2027 için 5.000 TL yazılıyor)",
         day(9, 14),
         day(9, 20),
         "Her yıl Eylül ortası (çok kısa süre açık)",
         "Dernek değerlendirmeden sonra haber verir.",
         {"Başvurular sadece derneğin sitesinden çevrim içi alınır."},
         {"T.C. vatandaşı", "Devlet üniversitesinde lisans", "Başarı + maddi ihtiyaç"},
         {"Öğrenci belgesi", "Transkript", "Adli sicil kaydı", "Motivasyon mektubu", "Vesikalık fotoğraf"},
         P::no,
         {},
         std::nullopt});
    // Has no dates, so its status is unknown: it sorts after the upcoming entries and before the
    // closed ones. Its id is the one that providerUrl() treats apart, and its provider is the
    // university named in the build settings.
    list.append(
        {"university",
         "Üniversitenin kendi bursları",
         QString::fromUtf8(build::universityName),
         K::university,
         "Başarı bursu, ihtiyaç bursu, kardeş/peşin ödeme indirimi vb.",
         std::nullopt,
         std::nullopt,
         "Dönem başlarında; Öğrenci İşleri duyurur",
         "Öğrenci İşleri ya da burs ofisi haber verir.",
         {"Öğrenci İşleri'ne ya da Sağlık, Kültür ve Spor birimine hangi burs ve indirimlerin geçerli "
          "olduğunu sor.",
          "Not ortalaman yüksekse başarı bursunun şartlarını öğren; her dönem yeniden hesaplanabilir."},
         {"Üniversitenin burs yönergesine göre değişir"},
         {},
         P::yes,
         {},
         QStringLiteral("Vakıf üniversitesindeysen genelde en kolay ulaşılan destek budur.")});
    // Undated like the entry before it. The sort finds the two equal, so they appear in the order
    // written here.
    list.append(
        {"others",
         "Takip edilecek diğer vakıflar",
         "Vehbi Koç Vakfı, Sabancı Vakfı, Darüşşafaka, Türkiye İş Bankası, Hisar Eğitim Vakfı ve diğerleri",
         K::foundation,
         "Kuruma göre değişir",
         std::nullopt,
         std::nullopt,
         "Çoğu Eylül–Kasım arasında duyurur",
         "Her kurum kendi sonucunu duyurur.",
         {"Eylül'den itibaren kurumların sitelerini ve sosyal medya hesaplarını takip et.",
          "Bazıları sadece belirli üniversite, bölüm ya da şehirlerden başvuru alır: önce şartları oku."},
         {"Kuruma göre değişir"},
         {},
         P::check,
         {},
         std::nullopt});
    // Links are filled in by id once the list is complete, so an entry above needs no address of
    // its own.
    for (Scholarship& s : list)
        s.url = providerUrl(s.id);
    return list;
}

QDate today(const QDateTime& now) {
    return now.date();
}

} // namespace

// Built at the first call and then returned by reference, so callers that sort or filter have to
// work on a copy. The language guarantees that a static local is initialised once even if several
// threads arrive together.
const QList<Scholarship>& scholarshipCatalogue() {
    static const QList<Scholarship> catalogue = buildCatalogue();
    return catalogue;
}

// The date that dataNote() shows to the reader. It takes no part in the status, which depends only
// on the time passed in.
QDate catalogueDate() {
    return QDate(2026, 10, 29);
}

// The window runs from 00:00 on the opening day to 00:00 on the day after the deadline, in local
// time. For 12 to 16 October, 11 October at 23:59 is upcoming, 16 October at 23:59 is still open
// and 17 October at 00:00 is closed.
ScholarshipStatus scholarshipStatus(const Scholarship& entry, const QDateTime& now) {
    // One missing date is enough for unknown. Any other status therefore guarantees that both
    // dates are set, which scholarshipChipText() relies on.
    if (!entry.opens || !entry.deadline)
        return ScholarshipStatus::unknown;
    if (now < QDateTime(*entry.opens, QTime(0, 0)))
        return ScholarshipStatus::upcoming;
    // The window holds the whole deadline day.
    if (now < QDateTime(entry.deadline->addDays(1), QTime(0, 0)))
        return ScholarshipStatus::open;
    return ScholarshipStatus::closed;
}

// Counts calendar days rather than spans of 24 hours: from 30 October at 23:00 to a deadline on
// the 31st it is 1. The result is 0 on the last day and negative after it. It is also 0 without a
// deadline, so a caller must check the status before reading 0 as the last day.
int scholarshipDaysLeft(const Scholarship& entry, const QDateTime& now) {
    return entry.deadline ? int(today(now).daysTo(*entry.deadline)) : 0;
}

// Sorts by status first and by deadline within a status. On 1 October 2026 the open entries come
// as tog (2 October), tev (8 October), tdv (11 October) and ibb (23 October), followed by the
// upcoming ones from kyk (16 October) to tubitak-2209a (11 November). The undated entries come
// next and the closed ones last.
QList<Scholarship> sortedScholarships(const QDateTime& now) {
    auto rank = [&](const Scholarship& s) {
        switch (scholarshipStatus(s, now)) {
        case ScholarshipStatus::open:
            return 0;
        case ScholarshipStatus::upcoming:
            return 1;
        case ScholarshipStatus::unknown:
            return 2;
        case ScholarshipStatus::closed:
            return 3;
        }
        return 3;
    };
    // A Qt list shares its data until it is written to; the non-const begin() below detaches this
    // copy, so the shared catalogue keeps its order.
    QList<Scholarship> list = scholarshipCatalogue();
    std::stable_sort(list.begin(), list.end(), [&](const Scholarship& a, const Scholarship& b) {
        const int ra = rank(a);
        const int rb = rank(b);
        if (ra != rb)
            return ra < rb;
        if (a.deadline && b.deadline)
            return *a.deadline < *b.deadline;
        // Undated entries count as equal, and the stable sort then leaves them in catalogue order.
        return false;
    });
    return list;
}

QString scholarshipChipText(const Scholarship& entry, const QDateTime& now) {
    switch (scholarshipStatus(entry, now)) {
    case ScholarshipStatus::open: {
        // An open entry has its deadline today or later, so 0 can only mean the last day here. On
        // 29 October 2026 a deadline of 31 October gives "Açık · 2 gün kaldı".
        const int left = scholarshipDaysLeft(entry, now);
        return left == 0 ? QStringLiteral("Açık · bugün son gün!")
                         : QStringLiteral("Açık · ") + QString::number(left) + QStringLiteral(" gün kaldı");
    }
    case ScholarshipStatus::upcoming:
        // The opening date is set in this case, since an entry without one is unknown.
        return formatDate(*entry.opens) + QStringLiteral("'de açılıyor");
    case ScholarshipStatus::closed:
        return QStringLiteral("Kapandı");
    case ScholarshipStatus::unknown:
        return QStringLiteral("Tarih duyurulmadı");
    }
    return {};
}

// ---- the page

ScholarshipsView::ScholarshipsView(QObject* parent)
    : QObject(parent),
      m_cards({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("chip"),
               QStringLiteral("chipTone"), QStringLiteral("subtitle"), QStringLiteral("expanded"),
               QStringLiteral("sections"), QStringLiteral("url")}) {
    // All rows are replaced on each change. The keys of the maps from entries() match the names
    // given to m_cards above, so a new key has to be added in both places.
    connect(this, &ScholarshipsView::changed, this, [this] { m_cards.setRows(entries()); });
    // The first fill; nothing has emitted changed() so far.
    m_cards.setRows(entries());
}

void ScholarshipsView::setExpanded(const QString& id, bool on) {
    // For an id not stored yet, value() alone would return false, and the first request to
    // collapse a card that is expanded by default would be taken for no change. The contains()
    // test lets it through.
    if (m_expanded.contains(id) && m_expanded.value(id) == on)
        return;
    m_expanded.insert(id, on);
    Q_EMIT changed();
}

// A valid time from setNow() wins over the clock, and without a clock the system time is used.
// Passing an invalid QDateTime to setNow() hands control back to the clock.
QDateTime ScholarshipsView::now() const {
    if (m_now.isValid())
        return m_now;
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void ScholarshipsView::setNow(const QDateTime& now) {
    m_now = now;
    // Emitted even when the time is the same, so any call rebuilds the cards.
    Q_EMIT changed();
}

void ScholarshipsView::setClock(std::function<QDateTime()> clock) {
    m_clock = std::move(clock);
    // The new clock is already called during this emit, because the rebuild asks now(), unless a
    // fixed time is set.
    Q_EMIT changed();
}

void ScholarshipsView::setOnlyOpen(bool on) {
    if (on == m_onlyOpen)
        return;
    m_onlyOpen = on;
    Q_EMIT changed();
}

void ScholarshipsView::setPrivateFriendly(bool on) {
    if (on == m_privateFriendly)
        return;
    m_privateFriendly = on;
    Q_EMIT changed();
}

// Counts over the whole catalogue and not over shown(), so the filters do not alter the number in
// the banner. The time is read once, so that all entries are judged at the same moment.
int ScholarshipsView::openCount() const {
    const QDateTime at = now();
    return int(std::count_if(
        scholarshipCatalogue().begin(), scholarshipCatalogue().end(),
        [&](const Scholarship& s) { return scholarshipStatus(s, at) == ScholarshipStatus::open; }));
}

// The promise that the nearest deadlines stand at the top rests on the order made by
// sortedScholarships().
QString ScholarshipsView::banner() const {
    const int open = openCount();
    if (open > 0)
        return QStringLiteral("Şu an ") + QString::number(open) +
               QStringLiteral(" bursun başvurusu açık! Son günü yakın olanlar en üstte.");
    return QStringLiteral(
        "Şu an başvurusu açık burs yok. Kapananların gelecek yıl ne zaman açıldığı kartlarda yazıyor.");
}

QString ScholarshipsView::dataNote() const {
    return QStringLiteral("Bilgiler ") + formatDate(catalogueDate()) +
           QStringLiteral(
               " tarihinde kurum duyurularından ve haberlerden derlendi. Tarih ve tutarlar değişebilir: "
               "başvurmadan önce resmî siteyi mutlaka kontrol et.");
}

QList<Scholarship> ScholarshipsView::shown() const {
    const QDateTime at = now();
    QList<Scholarship> list = sortedScholarships(at);
    // With both filters on, an entry has to pass both. The private university filter removes only
    // a definite no: entries marked check stay, so the reader still sees those whose terms need a
    // look at the official guide. Removal keeps the sorted order.
    list.removeIf([&](const Scholarship& s) {
        return (m_onlyOpen && scholarshipStatus(s, at) != ScholarshipStatus::open) ||
               (m_privateFriendly && s.privateUni == PrivateUni::no);
    });
    return list;
}

namespace {
// One titled block of a card. The styles in use are "plain", "bullet" and "number". The error flag
// is passed only for the private university section and is false elsewhere.
QVariantMap section(const QString& icon, const QString& title, const QStringList& lines, const QString& style,
                    bool error = false) {
    return {{QStringLiteral("icon"), icon},
            {QStringLiteral("title"), title},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("style"), style},
            {QStringLiteral("error"), error}};
}
} // namespace

// Makes one map for each shown entry, in sorted order. The status is worked out once per entry and
// then drives the date text, the tone and the default expansion.
QVariantList ScholarshipsView::entries() const {
    const QDateTime at = now();
    QVariantList out;
    for (const Scholarship& s : shown()) {
        const ScholarshipStatus status = scholarshipStatus(s, at);
        QStringList dates;
        // The exact range needs both dates; without them the section holds only the usual period.
        if (s.opens && s.deadline)
            dates << formatDate(*s.opens) + QStringLiteral(" – ") + formatDate(*s.deadline);
        // After closing, the usual period gets a lead-in, as it then tells when the next round can
        // be expected.
        dates << (status == ScholarshipStatus::closed
                      ? QStringLiteral("Bu dönem kapandı. Genelde: ") + s.period
                      : s.period);
        QVariantList sections{section(QStringLiteral("calendar"), QStringLiteral("Başvuru tarihleri"), dates,
                                      QStringLiteral("plain")),
                              section(QStringLiteral("megaphone"), QStringLiteral("Sonuçlar"), {s.results},
                                      QStringLiteral("plain")),
                              section(QStringLiteral("checklist"), QStringLiteral("Başvuru şartları"),
                                      s.eligibility, QStringLiteral("bullet")),
                              section(QStringLiteral("bank"), QStringLiteral("Vakıf üniversitesi"),
                                      {privateUniLabel(s.privateUni)}, QStringLiteral("plain"),
                                      s.privateUni == PrivateUni::no)};
        // An empty list or a missing note leaves its section out instead of showing a heading with
        // nothing below it.
        if (!s.documents.isEmpty())
            sections << section(QStringLiteral("folder"), QStringLiteral("İstenen belgeler"), s.documents,
                                QStringLiteral("bullet"));
        sections << section(QStringLiteral("route"), QStringLiteral("Nasıl başvurulur?"), s.steps,
                            QStringLiteral("number"));
        if (s.note)
            sections << section(QStringLiteral("info"), QStringLiteral("Not"), {*s.note},
                                QStringLiteral("plain"));
        // The statuses closed and unknown share the muted tone; the chip text tells them apart.
        const QString tone = status == ScholarshipStatus::open       ? QStringLiteral("open")
                             : status == ScholarshipStatus::upcoming ? QStringLiteral("upcoming")
                                                                     : QStringLiteral("muted");
        // m_expanded holds only ids that setExpanded() has stored; the other cards are expanded
        // while open. An untouched card therefore collapses at the first rebuild after its window
        // ends, while a card the user has set keeps that state.
        out.append(QVariantMap{
            {QStringLiteral("id"), s.id},
            {QStringLiteral("name"), s.name},
            {QStringLiteral("chip"), scholarshipChipText(s, at)},
            {QStringLiteral("chipTone"), tone},
            {QStringLiteral("subtitle"), s.provider + QStringLiteral(" · ") + scholarshipKindLabel(s.kind) +
                                             QStringLiteral("\n") + s.amount},
            {QStringLiteral("expanded"), m_expanded.value(s.id, status == ScholarshipStatus::open)},
            {QStringLiteral("sections"), sections},
            {QStringLiteral("url"), s.url}});
    }
    return out;
}

// Fixed advice that depends on neither the time nor the filters.
QStringList ScholarshipsView::tips() const {
    return {
        QStringLiteral("e-Devlet şifren hazır olsun: çoğu başvuru e-Devlet ile giriş ister."),
        QStringLiteral(
            "Öğrenci belgesi ve transkripti e-Devlet'ten (YÖK) PDF olarak indirip bir klasörde tut."),
        QStringLiteral(
            "Ailenin gelir durumu, kardeş sayısı ve ikamet bilgisi neredeyse her bursta sorulur; doğru ve "
            "belgelenebilir yaz."),
        QStringLiteral("Motivasyon mektubu isteyenler için kısa, samimi ve sana özel bir metin hazırla "
                       "(kopyala-yapıştır belli olur)."),
        QStringLiteral("Burs sonuçlarını kaçırmamak için başvurudaki e-posta ve telefonunu sık kontrol et."),
        QStringLiteral(
            "Gerçek burs veren kurumlar senden ÜCRET istemez. \"Başvuru ücreti\" isteyen sitelere dikkat.")};
}

// QUrl keeps the scheme in lower case, so an address written in capitals matches as well. An empty
// address has no scheme, and the call does nothing.
void ScholarshipsView::openSite(const QUrl& url) const {
    // Only web addresses go to the browser; the launcher's answer is ignored.
    if (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http"))
        QDesktopServices::openUrl(url);
}

} // namespace zv
