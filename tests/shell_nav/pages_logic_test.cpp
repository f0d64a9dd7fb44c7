// The rules behind the home, tools and settings pages and the update banner.
#include "core/ui/snack_bar.h"
#include "core/update/update_controller.h"
#include "shell/nav/home_logic.h"
#include "shell/nav/settings_page_model.h"
#include "shell/nav/tools_model.h"
#include "shell/nav/update_banner_model.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

// The default date, 5 April 2027, is a Monday. The class tests below rest on that, since their
// slots carry the weekday as the text PAZARTESİ, and the exam tests count their days from it.
QDateTime at(int hour, int minute, QDate date = QDate(2027, 4, 5)) {
    return QDateTime(date, QTime(hour, minute));
}

// The cases pair the last minute of one span with the first minute of the next, so 5:59 is still
// night and 6:00 is morning. The 0:00 row shows that the night greeting, which begins at 22:00,
// carries on past midnight.
TEST(HomeGreeting, ChangesAtTheHourBoundaries) {
    const struct {
        int hour, minute;
        const char* text;
    } cases[] = {{5, 59, "İyi geceler"},   {6, 0, "Günaydın"},     {11, 59, "Günaydın"},
                 {12, 0, "İyi günler"},    {17, 59, "İyi günler"}, {18, 0, "İyi akşamlar"},
                 {21, 59, "İyi akşamlar"}, {22, 0, "İyi geceler"}, {0, 0, "İyi geceler"}};
    for (const auto& c : cases)
        EXPECT_EQ(greetingForHour(at(c.hour, c.minute)), QString::fromUtf8(c.text))
            << c.hour << ":" << c.minute;
}

// The line ends in exactly one space whether or not there is a name, and the comma comes with the
// name. A null name counts as blank, like one made of spaces.
TEST(HomeGreeting, NameIsTrimmedAndBlankNamesLeaveTheWordAndOneSpace) {
    const QDateTime morning = at(9, 0);
    EXPECT_EQ(greetingLine(morning, "  Ayşe \t"), "Günaydın, Ayşe ");
    EXPECT_EQ(greetingLine(morning, "Ali"), "Günaydın, Ali ");
    EXPECT_EQ(greetingLine(morning, "   "), "Günaydın ");
    EXPECT_EQ(greetingLine(morning, QString()), "Günaydın ");
}

// Turkish upper case turns i into the dotted İ, as in NİSAN and PAZARTESİ; locale-free
// upper-casing would give a plain I. Four days after Monday the 5th is Friday the 9th, hence CUMA.
TEST(HomeGreeting, DateLineInTurkishCapitals) {
    EXPECT_EQ(greetingDateLine(at(9, 0, QDate(2027, 4, 5))), "5 NİSAN 2027, PAZARTESİ");
    EXPECT_TRUE(greetingDateLine(at(9, 0, QDate(2027, 4, 9))).endsWith("CUMA"));
}

// The widths sit on both sides of the two steps, 480 and 900. At 900 the summary goes to four
// columns but the tools to three. 936 is what a 1000 wide page leaves after two margins of 32.
TEST(PageLayout, ColumnsAndMarginsAtTheirBoundaries) {
    const struct {
        double width;
        int summary, tools;
    } cases[] = {{479, 1, 1}, {480, 2, 2}, {899, 2, 2}, {900, 4, 3}, {936, 4, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(summaryColumns(c.width), c.summary) << c.width;
        EXPECT_EQ(toolColumns(c.width), c.tools) << c.width;
    }
    EXPECT_EQ(sectionPageMargin(599), 16);
    EXPECT_EQ(sectionPageMargin(600), 32);
}

// The parameter order differs from the field order of OisSlot: the time comes last in the struct,
// after the fixed "B-201". Day and time stay text, as the code under test has to parse them
// itself.
OisSlot slot(const char* day, const char* time, const char* name, const char* code = "MAT101") {
    return OisSlot{QString::fromUtf8(day), code, QString::fromUtf8(name), "B-201", time};
}

// An exam has a start and a length in minutes, so its end is worked out: 09:30 with 90 minutes
// ends at 11:00. An empty room is left out of the card's subtitle.
PlannedExam exam(const QString& name, const QDateTime& start, int minutes, const QString& room = {}) {
    PlannedExam e;
    e.code = "FIZ";
    e.name = name;
    e.start = start;
    e.minutes = minutes;
    e.room = room;
    return e;
}

// Both inputs would fill their cards if the portal were shown: the class runs from 09:00 to 10:50
// around the chosen 10:00, and the exam is at noon the same day. The dashes therefore come from
// oisVisible alone. The test also fixes the card order the later tests index into: 0 classes, 1
// exams, 2 GPA, 3 messages.
TEST(SummaryCards, HiddenPortalFeaturesIgnoreWhatTheCacheHolds) {
    SummaryInputs in;
    in.now = at(10, 0);
    in.oisVisible = false;
    in.schedule = OisSchedule{};
    in.schedule->slots = {slot("PAZARTESİ", "09:00 - 10:50", "Analiz")};
    in.plannedExams = {exam("Fizik", at(12, 0), 90)};
    const QList<SummaryCardData> cards = summaryCards(in);
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards[0].value, "—");
    EXPECT_EQ(cards[0].subtitle, "OİS bağlantısı yakında");
    EXPECT_EQ(cards[1].value, "—");
    EXPECT_EQ(cards[1].subtitle, "Sınav takvimi yakında");
    EXPECT_EQ(cards[0].section, Section::schedule);
    EXPECT_EQ(cards[1].section, Section::exams);
    EXPECT_FALSE(cards[2].section.has_value());
    EXPECT_EQ(cards[3].section, Section::messages);
}

TEST(SummaryCards, TodaysClassesAndTheNextOne) {
    SummaryInputs in;
    in.oisVisible = true;
    in.now = at(10, 0); // a Monday
    // The schedule is still unset here, which is a different state from a schedule without slots:
    // the card asks the user to connect.
    EXPECT_EQ(summaryCards(in)[0].subtitle, "OİS'e bağlanmak için dokun");

    in.schedule = OisSchedule{};
    // Tuesday's class is put first to show that the card filters by weekday: the value is 2, not
    // 3, and Fizik is not named as the next class.
    in.schedule->slots = {slot("SALI", "13:00 - 14:50", "Fizik"),
                          slot("PAZARTESİ", "09:00 - 10:50", "Analiz"),
                          slot("PAZARTESİ", "15:00 - 16:50", "", "KIM102")};
    SummaryCardData c = summaryCards(in)[0];
    EXPECT_EQ(c.value, "2");
    // The class running now is the next one.
    EXPECT_EQ(c.subtitle, "Sıradaki: Analiz");
    // At 11:00 the class that ended at 10:50 is over, so the one at 15:00 is next. Its name is
    // empty, and the course code stands in for it.
    in.now = at(11, 0);
    EXPECT_EQ(summaryCards(in)[0].subtitle, "Sıradaki: KIM102");

    // A slot whose time cannot be read still counts as a class of the day, but it has no start or
    // end to compare with now, so it can never be named as the next one.
    in.schedule->slots = {slot("PAZARTESİ", "saat yok", "Analiz")};
    c = summaryCards(in)[0];
    EXPECT_EQ(c.value, "1");
    EXPECT_EQ(c.subtitle, "Bu hafta ders yok");
}

// The end of the exam decides, not its start. An exam at 09:30 lasting 90 minutes runs until 11:00
// and still shows at 10:00, while one at 08:59 lasting 60 ended at 09:59 and is passed over.
TEST(SummaryCards, NextExamIsTheFirstThatHasNotEnded) {
    SummaryInputs in;
    in.oisVisible = true;
    in.now = at(10, 0);
    struct Case {
        const char* what;
        QList<PlannedExam> exams;
        QString value;
        QString subtitle;
    };
    // The distance is counted in calendar days, not in spans of 24 hours: 6 April 09:00 is 23
    // hours after 5 April 10:00 and already reads "yarın". From the 5th to the 10th makes 5 days.
    const QList<Case> cases = {
        {"started 30 minutes ago, lasts 90",
         {exam("Fizik", at(9, 30), 90, "A-101")},
         "bugün",
         "Fizik · 5 Nisan 2027 09:30 · A-101"},
        {"ended a minute ago is skipped",
         {exam("Kimya", at(8, 59), 60), exam("Fizik", at(9, 0, QDate(2027, 4, 6)), 60)},
         "yarın",
         "Fizik · 6 Nisan 2027 09:00"},
        {"in five days",
         {exam("Tarih", at(14, 5, QDate(2027, 4, 10)), 60)},
         "5 gün sonra",
         "Tarih · 10 Nisan 2027 14:05"},
        {"nothing ahead", {exam("Kimya", at(8, 0), 60)}, "—", "Takvim için Sınavlar'a dokun"},
    };
    for (const Case& c : cases) {
        in.plannedExams = c.exams;
        const SummaryCardData card = summaryCards(in)[1];
        EXPECT_EQ(card.value, c.value) << c.what;
        EXPECT_EQ(card.subtitle, c.subtitle) << c.what;
    }

    // Without a planned exam the academic calendar's next exam date counts.
    in.plannedExams = {};
    // A calendar event has a date but no time, so the subtitle ends with the date. From the 5th to
    // the 7th gives 2 days.
    in.calendarEvents = {CalendarEvent{QDate(2027, 4, 7), "Vize haftası", true}};
    EXPECT_EQ(summaryCards(in)[1].value, "2 gün sonra");
    EXPECT_EQ(summaryCards(in)[1].subtitle, "Vize haftası · 7 Nisan 2027");

    // Results of 8 courses, 3 with rows.
    in.exams.clear();
    // Courses 0 to 2 get one result row and the other five an empty list. A course counts as
    // announced when it has rows, which makes 3 of 8.
    for (int i = 0; i < 8; ++i)
        in.exams.append(OisExamResult{"C" + QString::number(i), "Ders",
                                      i < 3 ? QList<QStringList>{{"Vize", "70"}} : QList<QStringList>{}});
    // The word "not" is Turkish for grade, not a negation. The count goes on a second line below
    // the exam, so it does not replace the subtitle.
    EXPECT_EQ(summaryCards(in)[1].subtitle, "Vize haftası · 7 Nisan 2027\n3/8 not açıklandı");
}

TEST(SummaryCards, GpaAndMessages) {
    SummaryInputs in;
    in.now = at(10, 0);
    SummaryCardData gpa = summaryCards(in)[2];
    EXPECT_EQ(gpa.value, "—");
    EXPECT_EQ(gpa.subtitle, "Hesaplamak için dokun");
    // Numbers use the Turkish decimal comma. The average is cut to two decimals, 3.254 to 3,25,
    // and the credits keep one, 7,5.
    in.gpa = GpaAverage{3.254, 7.5, 3};
    gpa = summaryCards(in)[2];
    EXPECT_EQ(gpa.value, "3,25");
    EXPECT_EQ(gpa.subtitle, "3 ders · 7,5 kredi");

    // The unread count is used in the Ready state alone. The Loading and Error rows carry 4 unread
    // to prove that a stale count does not get through. Ready with 0 shows a real zero, not the
    // dash for an unknown value.
    const struct {
        ChatState state;
        int unread;
        const char* value;
        const char* subtitle;
    } chats[] = {{ChatState::SignedOut, 0, "—", "Mesajlaşmak için giriş yap"},
                 {ChatState::Loading, 4, "—", "Yükleniyor…"},
                 {ChatState::Ready, 0, "0", "Okunmamış mesaj yok"},
                 {ChatState::Ready, 4, "4", "Okumak için dokun"},
                 {ChatState::Error, 4, "—", "Mesajlara ulaşılamadı"}};
    for (const auto& c : chats) {
        in.chat = c.state;
        in.unread = c.unread;
        const SummaryCardData card = summaryCards(in)[3];
        EXPECT_EQ(card.value, QString::fromUtf8(c.value)) << int(c.state);
        EXPECT_EQ(card.subtitle, QString::fromUtf8(c.subtitle)) << int(c.state);
    }
}

// The return value of open says whether the caller may open the tool. Its second argument is the
// portal's visibility, which matters for entries 3 and 4 alone.
TEST(Tools, GatedPortalToolsAnnounceThemselvesWhileHidden) {
    QObject owner;
    SnackBar snack(&owner);
    ToolsModel tools(&snack);
    ASSERT_EQ(toolEntries().size(), 8);

    // Portal hidden: the calendar announces itself, the inbox right after replaces it.
    EXPECT_FALSE(tools.open(3, false));
    EXPECT_EQ(snack.text(), "Akademik takvim yakında geliyor.");
    // The serial goes up with a new message, so a change of text while the bar is already showing
    // can be told from the old message.
    const int serial = snack.serial();
    EXPECT_FALSE(tools.open(4, false));
    EXPECT_EQ(snack.text(), "OİS mesajları yakında geliyor.");
    EXPECT_GT(snack.serial(), serial);

    // Portal shown: both open at once; the other tools ignore the gate.
    snack.hide();
    // The bar was hidden just above, so the check of shown() further down proves that none of
    // these eight calls put up a message.
    EXPECT_TRUE(tools.open(3, true));
    EXPECT_TRUE(tools.open(4, true));
    for (int i : {0, 1, 2, 5, 6, 7})
        EXPECT_TRUE(tools.open(i, false)) << i;
    EXPECT_FALSE(snack.shown());
    // An index past the last entry is refused, even with the portal shown.
    EXPECT_FALSE(tools.open(99, true));
}

// All three conditions must hold. Three of the refused rows each lack just one of them: the loaded
// profile, the admin flag or the sign-in. An admin flag on a profile that is not loaded yet counts
// for nothing.
TEST(SettingsPage, AdminEntryOnlyForALoadedAdminProfile) {
    const struct {
        bool signedIn, loaded, admin, shown;
    } cases[] = {{false, false, false, false},
                 {true, false, true, false},
                 {true, true, false, false},
                 {true, true, true, true},
                 {false, true, true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(showAdminEntry(c.signedIn, c.loaded, c.admin), c.shown)
            << c.signedIn << c.loaded << c.admin;
}

// The version is written out here and in the banner texts further down, so a new application
// version means changing these expectations too.
TEST(SettingsPage, AboutTexts) {
    EXPECT_EQ(versionLine(), "Sürüm 1.0.10");
    EXPECT_EQ(disclaimerText(), "Bu uygulama bağımsız bir öğrenci projesidir; Örnek Üniversitesi'nin resmî "
                                "uygulaması değildir ve üniversite tarafından onaylanmamıştır.");
}

// The version is one above the running 1.0.10. The hash is 64 characters long, the length of a
// SHA-256 in hex. Notes left out stay nullopt, which the banner answers with the current version.
ReleaseInfo releaseOf(bool mandatory, std::optional<QString> notes = std::nullopt) {
    ReleaseInfo r;
    r.version = "1.0.11";
    r.url = "https://example.invalid/Zelvora.exe";
    r.sha256 = QString(64, 'a');
    r.notes = notes;
    r.mandatory = mandatory;
    return r;
}

// The values of a view come in the order release, phase, bytes received, ratio, error text.
// Without a ratio the banner falls back to megabytes. Percentages round half up: 0.425 is 42.5 and
// shows 43, 0.005 is 0.5 and shows 1.
TEST(UpdateBanner, StatusTextByPhase) {
    const struct {
        const char* what;
        UpdateView view;
        const char* status;
        bool error;
    } cases[] = {
        {"idle with notes",
         {releaseOf(false, "Hatalar düzeltildi."), UpdatePhase::Idle},
         "Hatalar düzeltildi.",
         false},
        {"idle without notes", {releaseOf(false), UpdatePhase::Idle}, "Şu an v1.0.10 kullanıyorsun.", false},
        {"download, size known",
         {releaseOf(false), UpdatePhase::Downloading, 420, 0.425},
         "İndiriliyor… %43",
         false},
        {"download, half rounds up",
         {releaseOf(false), UpdatePhase::Downloading, 5, 0.005},
         "İndiriliyor… %1",
         false},
        {"download, size unknown",
         {releaseOf(false), UpdatePhase::Downloading, 12897485},
         "12,3 MB indirildi…",
         false},
        {"installing",
         {releaseOf(false), UpdatePhase::Installing, 10, 1.0},
         "Doğrulandı ✓ Kuruluyor…",
         false},
        {"failed with text",
         {releaseOf(false), UpdatePhase::Failed, 0, {}, QString("Dosya doğrulanamadı.")},
         "Dosya doğrulanamadı.",
         true},
        {"failed without text", {releaseOf(false), UpdatePhase::Failed}, "Güncelleme başarısız.", true},
    };
    for (const auto& c : cases) {
        const UpdateBannerState s = updateBannerState(c.view);
        EXPECT_TRUE(s.visible) << c.what;
        EXPECT_EQ(s.status, QString::fromUtf8(c.status)) << c.what;
        EXPECT_EQ(s.statusIsError, c.error) << c.what;
    }
    EXPECT_FALSE(updateBannerState(UpdateView{}).visible);
    EXPECT_EQ(formatMegabytes(0), "0,0");
    // A megabyte is 1048576 bytes here, so one and a half of them give 1,5. By the same measure
    // the 12897485 bytes above make 12,3.
    EXPECT_EQ(formatMegabytes(1048576 * 3 / 2), "1,5");
}

// The later button needs an idle, optional release, and the browser button a failed update. The
// main button is off while work is under way. Installing shows a running bar even when a ratio is
// left over from the download.
TEST(UpdateBanner, ButtonsAndBarByPhaseAndMandatory) {
    const struct {
        UpdatePhase phase;
        bool mandatory;
        bool ratio;
        bool open, later;
        const char* main;
        bool mainEnabled, bar, indeterminate;
    } cases[] = {
        {UpdatePhase::Idle, false, false, false, true, "Güncelle", true, false, true},
        {UpdatePhase::Idle, true, false, false, false, "Güncelle", true, false, true},
        {UpdatePhase::Downloading, false, true, false, false, "Güncelle", false, true, false},
        {UpdatePhase::Downloading, false, false, false, false, "Güncelle", false, true, true},
        {UpdatePhase::Installing, true, true, false, false, "Güncelle", false, true, true},
        {UpdatePhase::Failed, false, false, true, false, "Tekrar dene", true, false, true},
        {UpdatePhase::Failed, true, false, true, false, "Tekrar dene", true, false, true},
    };
    for (const auto& c : cases) {
        UpdateView v{releaseOf(c.mandatory), c.phase, 100};
        if (c.ratio)
            v.ratio = 0.5;
        const UpdateBannerState s = updateBannerState(v);
        const std::string what = std::to_string(int(c.phase)) + (c.mandatory ? " mandatory" : "");
        EXPECT_EQ(s.title, c.mandatory ? "Zorunlu güncelleme: v1.0.11" : "Yeni sürüm hazır: v1.0.11") << what;
        EXPECT_EQ(s.showOpenInBrowser, c.open) << what;
        EXPECT_EQ(s.showLater, c.later) << what;
        EXPECT_EQ(s.mainLabel, QString::fromUtf8(c.main)) << what;
        EXPECT_EQ(s.mainEnabled, c.mainEnabled) << what;
        EXPECT_EQ(s.showProgress, c.bar) << what;
        // The indeterminate flag has no meaning while the bar is hidden, so the value in those
        // rows of the table is not compared.
        if (c.bar)
            EXPECT_EQ(s.indeterminate, c.indeterminate) << what;
    }
}

TEST(UpdateBanner, DownloadPageOpensOnlyHttpsLinks) {
    QObject owner;
    SnackBar snack(&owner);
    QList<QUrl> opened;
    bool refuse = false;
    // The opener stands in for the system's browser. It records what it is asked to open, and its
    // false return plays a system that refuses.
    const auto opener = [&](const QUrl& url) {
        opened << url;
        return !refuse;
    };
    EXPECT_TRUE(openDownloadPage("https://example.invalid/Zelvora.exe", &snack, opener));
    EXPECT_FALSE(snack.shown());
    // Besides other schemes the list holds an https link without a host and a text that is no link
    // at all.
    for (const char* url : {"http://example.invalid/Zelvora.exe", "file:///C:/Zelvora.exe",
                            "javascript:alert(1)", "https://", "kein url"}) {
        snack.hide();
        EXPECT_FALSE(openDownloadPage(url, &snack, opener)) << url;
        EXPECT_EQ(snack.text(), "İndirme bağlantısı açılamadı.") << url;
    }
    // One entry, from the first call, proves that the five rejected links never reached the
    // opener.
    EXPECT_EQ(opened.size(), 1);
    // A good link that the system refuses to open gives the user a message as well.
    refuse = true;
    snack.hide();
    EXPECT_FALSE(openDownloadPage("https://example.invalid/x.exe", &snack, opener));
    EXPECT_TRUE(snack.shown());
}

} // namespace
} // namespace zv
