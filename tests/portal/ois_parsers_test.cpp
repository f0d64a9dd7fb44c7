/*
 * Feeds saved pages and small inline snippets to the portal's parsers and compares the values they
 * return, or the AppError text when a page is refused. The cases follow a session through the
 * portal: login form, menu links, schedule, exam results, message list and single message. Tables
 * of short inputs pin the matching rules, and helpers that flatten records to strings let large
 * generated pages be compared with the same content read in parts. The last tests give the message
 * parser very deep or broken markup and expect a result or a refusal within set limits.
 */
#include "portal/ois_parsers.h"

#include "core/errors/app_error.h"
#include "platform/html/html_document.h"
#include "platform/html/page_bounds.h"
#include "support/temp_dir.h"

#include "large_pages.h"
#include "memory_budget.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

// The portal address that form actions and menu links are checked against. Tests pass it next to
// the address of the page being read, which serves to resolve relative links.
const QUrl base(QStringLiteral("https://ois.example.edu.tr"));
const QUrl loginUrl(QStringLiteral("https://ois.example.edu.tr/auth/login"));

QString page(const char* name) {
    return QString::fromUtf8(zv::test::readFixture(QStringLiteral("portal/data/") + QLatin1String(name)));
}

// Returns an empty string when the form is accepted, so a table can list success and failure in
// one column.
QString errorOf(const QString& html, const QUrl& pageUrl = loginUrl) {
    try {
        parseLoginForm(html, pageUrl, base);
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

QString form(const QString& inner, const QString& action = QStringLiteral("/auth/login")) {
    // The two-argument arg() fills both places in one pass, so a percent sequence inside the
    // action is not replaced again.
    return QStringLiteral("<form action=\"%1\">%2</form>").arg(action, inner);
}

} // namespace

TEST(LoginForm, ReadsFieldsCaptchaAndAddresses) {
    const OisLoginForm f = parseLoginForm(page("login.html"), loginUrl, base);
    EXPECT_EQ(f.action, QUrl(QStringLiteral("https://ois.example.edu.tr/auth/login")));
    EXPECT_EQ(f.userField, QStringLiteral("user"));
    EXPECT_EQ(f.passwordField, QStringLiteral("pass"));
    EXPECT_EQ(f.captchaField, QStringLiteral("captcha_code"));
    // the unchecked box is left out, the checked one without value is "on"
    const QList<QPair<QString, QString>> expected{
        {"_token", "t0k"}, {"terms", "on"}, {"login", QString::fromUtf8("Giriş")}};
    // The user, password and captcha inputs are reported by name only. This list holds the
    // remaining fields in page order, with the values to be sent back unchanged.
    EXPECT_EQ(f.fields, expected);
    // the image whose address mentions captcha, not the logo before it
    EXPECT_EQ(f.captchaUrl, QUrl(QStringLiteral("https://ois.example.edu.tr/captcha/image?id=1")));
    // no image mentions captcha: the first one is used
    EXPECT_EQ(
        parseLoginForm(
            form("<input name=u><input type=password name=p><img src=''><img src=/a.png><img src=/b.png>"),
            loginUrl, base)
            .captchaUrl,
        QUrl(QStringLiteral("https://ois.example.edu.tr/a.png")));
}

TEST(LoginForm, CaptchaFieldRules) {
    // two plain text inputs and no captcha-like name: the second is the captcha
    OisLoginForm f = parseLoginForm(
        form("<input name=no><input type=password name=p><input type=TEXT name=kelime>"), loginUrl, base);
    // An input without a type is a text field in HTML, and the type is compared without regard to
    // case, so both "no" and the one marked TEXT count as plain text inputs.
    EXPECT_EQ(f.userField, QStringLiteral("no"));
    EXPECT_EQ(f.captchaField, QStringLiteral("kelime"));
    // an image whose alt mentions captcha wins over an earlier one
    f = parseLoginForm(form("<input name=u><input type=password name=p><img src=/a.png>"
                            "<img src=/b.png alt='CAPTCHA resmi'>"),
                       loginUrl, base);
    EXPECT_EQ(f.captchaUrl, QUrl(QStringLiteral("https://ois.example.edu.tr/b.png")));
    // The only text input is already the user field, so a captcha image alone does not produce a
    // captcha field.
    EXPECT_FALSE(f.captchaField.has_value());
    // the only plain-looking input is named like a captcha: no user field
    EXPECT_EQ(errorOf(form("<input name=GuvenlikKod><input type=password name=p>")), ois_text::noLoginFields);
}

// A form without a password input is no login form at all; one with a password but no user input
// lacks its fields. The action must match the portal in scheme, host and port, so plain http, a
// host that merely begins with the portal's name and port 8443 are all refused.
TEST(LoginForm, RefusesPagesWithoutAFormOnThePortal) {
    const struct {
        QString html;
        QString expected;
    } cases[] = {
        {QStringLiteral("<form><input name=u></form>"), ois_text::noLoginForm},
        {form("<input type=password name=p>"), ois_text::noLoginFields},
        // the password only ever goes to the portal itself
        {form("<input name=u><input type=password name=p>", "https://evil.test/auth/login"),
         ois_text::noLoginForm},
        {form("<input name=u><input type=password name=p>", "http://ois.example.edu.tr/auth/login"),
         ois_text::noLoginForm},
        {form("<input name=u><input type=password name=p>",
              "https://ois.example.edu.tr.evil.test/auth/login"),
         ois_text::noLoginForm},
        {form("<input name=u><input type=password name=p>", "https://ois.example.edu.tr:8443/auth/login"),
         ois_text::noLoginForm},
        {form("<input name=u><input type=password name=p><img src='data:image/png;base64,AAAA'>"), QString()},
    };
    // An empty expected text means the form is accepted, as in the last row, where an inline data
    // image does not stand in the way.
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.html), c.expected) << c.html.toStdString();
    // the captcha image may come from another host (fetched without the portal's cookies)
    EXPECT_EQ(
        parseLoginForm(form("<input name=u><input type=password name=p><img src='https://img.test/c.png'>"),
                       loginUrl, base)
            .captchaUrl,
        QUrl(QStringLiteral("https://img.test/c.png")));
    // without an action the page itself is the target
    EXPECT_EQ(parseLoginForm(QStringLiteral("<form><input name=u><input type=password name=p></form>"),
                             loginUrl, base)
                  .action,
              loginUrl);
}

TEST(LoginPage, RecognisesTheFormAgainAndItsMessage) {
    EXPECT_TRUE(isLoginPage(page("login_refused.html")));
    EXPECT_FALSE(isLoginPage(page("home.html")));
    // A password input is not enough: this form posts to another path. The next one has no action
    // and is recognised by its id.
    EXPECT_FALSE(isLoginPage(form("<input type=password name=p>", "/baska")));
    EXPECT_TRUE(isLoginPage(QStringLiteral("<form id=loginForm><input type=password name=p></form>")));
    // the empty alert is passed over
    EXPECT_EQ(loginErrorText(page("login_refused.html")), QString::fromUtf8("Güvenlik kodu hatalı."));
    // Without a message element on the page the general refusal text is returned, so the caller
    // always has something to show.
    EXPECT_EQ(loginErrorText(QStringLiteral("<p>yok</p>")), ois_text::loginRefused);
}

TEST(MenuLinks, PicksPortalLinksByTextOrAddress) {
    // The page's own address is passed because links are stored in absolute form.
    const OisLinks links = collectLinks(
        page("home.html"), QUrl(QStringLiteral("https://ois.example.edu.tr/ogrenciler/anasayfa")));
    ASSERT_EQ(links.size(), 6);
    EXPECT_EQ(links[1], qMakePair(QStringLiteral("DERS PROGRAMI"),
                                  QStringLiteral("https://ois.example.edu.tr/ogrenciler/#")));
    // the "#" link, the look-alike host and the plain-http link are passed over
    EXPECT_EQ(findMenuLink(OisPageKind::Schedule, links, base),
              QStringLiteral("https://ois.example.edu.tr/ogrenciler/ders/programim"));
    EXPECT_EQ(findMenuLink(OisPageKind::Exams, links, base),
              QStringLiteral("https://ois.example.edu.tr/ogrenciler/belge/OgrSinavSonuc/ogrenci_no/2021"));
    // All three texts match a page, yet none may be chosen: the first two lead only to the
    // portal's root, with and without the closing slash, and the third is on another host even
    // though its address matches as well.
    const OisLinks never{
        {QString::fromUtf8("Ders programı"), QStringLiteral("https://ois.example.edu.tr/")},
        {QString::fromUtf8("SINAV SONUÇLARI"), QStringLiteral("https://ois.example.edu.tr")},
        {QString::fromUtf8("Sınav sonuçları"), QStringLiteral("https://evil.test/sinavsonuc")}};
    // No match gives an empty optional, not an empty address.
    EXPECT_FALSE(findMenuLink(OisPageKind::Schedule, never, base));
    EXPECT_FALSE(findMenuLink(OisPageKind::Exams, never, base));
    // The address says nothing about exams here, so the upper-case Turkish text alone has to
    // decide.
    const OisLinks byText{
        {QString::fromUtf8("SINAV SONUÇLARI"), QStringLiteral("https://ois.example.edu.tr/x")}};
    EXPECT_EQ(findMenuLink(OisPageKind::Exams, byText, base), QStringLiteral("https://ois.example.edu.tr/x"));
}

// The academic year turns on 1 September: that day in 2026 opens 2026-2027, and 31 August 2027
// still belongs to it. January therefore counts to the year that began the autumn before. The rows
// sit close to the changes of term, with 1 February already in term 2 and 30 June not yet in term
// 3.
TEST(TermSelection, MonthTable) {
    const struct {
        QDate date;
        const char* season;
        const char* term;
    } cases[] = {
        {QDate(2026, 12, 14), "2026-2027", "1"}, {QDate(2026, 9, 1), "2026-2027", "1"},
        {QDate(2027, 1, 15), "2026-2027", "1"},  {QDate(2027, 2, 1), "2026-2027", "2"},
        {QDate(2027, 3, 15), "2026-2027", "2"},  {QDate(2027, 6, 30), "2026-2027", "2"},
        {QDate(2027, 7, 15), "2026-2027", "3"},  {QDate(2027, 8, 31), "2026-2027", "3"},
    };
    for (const auto& c : cases) {
        // The pair is season first, then term, both as text.
        const auto [season, term] = currentTermSelection(c.date);
        EXPECT_EQ(season, QLatin1String(c.season)) << c.date.toString().toStdString();
        EXPECT_EQ(term, QLatin1String(c.term)) << c.date.toString().toStdString();
    }
}

TEST(ScheduleParser, ReadsInfoGridCoursesAndAdvisor) {
    const OisSchedule s = parseOisSchedule(page("schedule.html"));
    // the identity number never appears; an empty value is not stored
    const OisInfo info{{QString::fromUtf8("Öğrenci No"), "20210042"},
                       {QString::fromUtf8("Adı Soyadı"), QString::fromUtf8("Ayşe Yılmaz")}};
    EXPECT_EQ(s.info, info);
    // Fields are day, code, name, place and time. A block without a time range keeps an empty
    // time, and a block with no day to assign keeps an empty day, so neither is dropped.
    const QList<OisSlot> slots{
        {QString::fromUtf8("PAZARTESİ"), "BIL101", "Programlama", "A-101", "09:00 - 09:50"},
        {"SALI", "Z-12", "Lab", "2. Kat Blok C", ""},
        {"", "FIZ101", "Fizik", "", "13:00-14:50"},
    };
    EXPECT_EQ(s.slots, slots);
    // six class cells are no course; five class cells among other cells are one
    const QList<OisCourse> courses{{"BIL101", "Programlama", "1", "Dr. Ali Veli", "4"},
                                   {"FIZ101", "Fizik", "Dr. Can", "3", "5"}};
    // Cells are taken by position, without checking their content: in the second row the teacher's
    // name lands in the section field because it is the third cell.
    EXPECT_EQ(s.courses, courses);
    EXPECT_EQ(s.advisor, QStringLiteral("Prof. Dr. Can Demir"));
}

// A day name in running text, or a heading cell outside any table, must not produce a slot. Each
// part comes back empty and nothing is thrown.
TEST(ScheduleParser, UnknownPagesGiveEmptyParts) {
    const OisSchedule s =
        parseOisSchedule(QStringLiteral("<p>PAZARTESİ</p><td class=sutun_baslik>SALI</td>"));
    EXPECT_TRUE(s.info.isEmpty());
    EXPECT_TRUE(s.slots.isEmpty());
    EXPECT_TRUE(s.courses.isEmpty());
    EXPECT_TRUE(s.advisor.isEmpty());
}

// Text nodes are joined with line breaks before the label is searched. That is why a label split
// by a bold tag does not match, while a name in a later node is still found. In the second row the
// nodes holding only blanks are skipped and "Dr.  C " is tidied to "Dr. C".
TEST(ScheduleParser, AdvisorIsTheFirstLabelMatchOverThePageText) {
    // The label's pattern over all text nodes joined with line breaks, as it stands.
    const struct {
        const char* html;
        const char* advisor;
    } cases[] = {
        {"<p>DANIŞMANI: Prof. Dr. Can</p>", "Prof. Dr. Can"},
        {"<div>DANIŞMANI:</div> <div> </div><div>Dr.  C </div>", "Dr. C"},
        // the blank before "<" is what the pattern keeps
        {"<p>DANIŞMANI: &lt;x</p><p>DANIŞMANI: Dr. B</p>", ""},
        // nothing after the label: the next node is taken whole
        {"<p>DANIŞMANI:</p><p>DANIŞMANI: Dr. B</p>", "DANIŞMANI: Dr. B"},
        // the first label does not match at all: the second one does
        {"<pre>DANIŞMANI:\n&lt;</pre><p>x</p><p>DANIŞMANI: Dr. D</p>", "Dr. D"},
        {"<p>DANIŞ<b>MANI:</b> X</p>", ""},
        {"<p>x</p>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseOisSchedule(QString::fromUtf8(c.html)).advisor, QString::fromUtf8(c.advisor))
            << c.html;
}

TEST(ExamResultsParser, ReadsCoursesAndRows) {
    const QList<OisExamResult> r = parseExamResults(page("exams.html"));
    // Stops the test before the indexed checks below if the count is wrong.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].code, QStringLiteral("BIL 101"));
    EXPECT_EQ(r[0].name, QStringLiteral("Programlama"));
    // the all-empty row is dropped, an empty first cell is kept
    const QList<QStringList> rows{{"Vize", "%40", "85"}, {"", "Final", "BB"}};
    EXPECT_EQ(r[0].entries, rows);
    EXPECT_EQ(r[1].code, QStringLiteral("FIZ102A"));
    EXPECT_TRUE(r[1].entries.isEmpty()); // only a layout row
    // a lower-case code is not a course header
    EXPECT_EQ(r[2].code, QStringLiteral("TAR 1001"));
}

// The name is everything after the first dash, so "AB1234A - B - C" gives "B - C". The refused
// rows each break one rule: seven letters, five digits, a digit after the closing letter, a single
// letter, no name, a long dash in place of a hyphen, lower case, or no code at all.
TEST(ExamResultsParser, CourseHeaderForms) {
    // A header is a code of two to six capitals, digits and a letter, a dash and a name.
    const struct {
        const char* header;
        const char* course; // code/name, empty when the cell is no course header
    } cases[] = {
        {"BIL 101 - Programlama", "BIL 101/Programlama"},
        {"FIZ102A-Fizik II", "FIZ102A/Fizik II"},
        {"ÇĞİÖŞÜ 12 - Ders", "ÇĞİÖŞÜ 12/Ders"},
        {"AB1234A - B - C", "AB1234A/B - C"},
        {"BİL 101 -x", "BİL 101/x"},
        {"AB 12-x-y", "AB 12/x-y"},
        {"ABCDEFG 12 - Ders", ""},
        {"AB12345 - Ders", ""},
        {"BIL101A5 - Ders", ""},
        {"A 12 - Ders", ""},
        {"BIL 101 -", ""},
        {"BIL 101 – Ders", ""},
        {"bil 101 - Ders", ""},
        {"Açıklama", ""},
    };
    for (const auto& c : cases) {
        const QString html =
            QStringLiteral("<table><tr><th>%1</th></tr></table>").arg(QString::fromUtf8(c.header));
        const QList<OisExamResult> r = parseExamResults(html);
        // With no course found the string stays empty, which is what the table expects for refused
        // headers.
        const QString course = r.isEmpty() ? QString() : r[0].code + u'/' + r[0].name;
        EXPECT_EQ(course, QString::fromUtf8(c.course)) << c.header;
    }
}

// The range may stand anywhere in the line, so "123:00 - 09:50" matches through its "23:00 -
// 09:50". Minutes need two digits, the separator must be a hyphen and the digits need colons.
TEST(ScheduleParser, TimeRangeForms) {
    // The first line of a block holding a time range anywhere is its time.
    const struct {
        const char* line;
        bool time;
    } cases[] = {
        {"09:00 - 09:50", true},  {"9:00-9:50", true},
        {"13:00 -14:50", true},   {"Saat 08:00 - 08:50 arası", true},
        {"123:00 - 09:50", true}, {"09:0 - 09:50", false},
        {"09:00 – 09:50", false}, {"09:00 - 9", false},
        {"09.00 - 09.50", false}, {"09:00 09:50", false},
    };
    for (const auto& c : cases) {
        const QString html = QString::fromUtf8("<table><tr><td class=sutun_baslik>PAZARTESİ</td></tr>"
                                               "<tr><td><table><tr><td class=bilgi_satir>BIL101<br>%1<br>A-1"
                                               "</td></tr></table></td></tr></table>")
                                 .arg(QString::fromUtf8(c.line));
        const QList<OisSlot> slots = parseOisSchedule(html).slots;
        // The block remains a slot even when its middle line is not a time.
        ASSERT_EQ(slots.size(), 1) << c.line;
        // A match keeps the whole line, words included: "Saat 08:00 - 08:50 arası" is not cut down
        // to its range.
        EXPECT_EQ(slots[0].time, c.time ? QString::fromUtf8(c.line) : QString()) << c.line;
    }
}

namespace {

// Joins the fields of each slot into one string, so that whole lists can be compared at once. This
// and the two helpers below share one signature, which lets the large-page table hold them as
// function pointers.
QStringList slotsOf(const QString& html) {
    QStringList out;
    for (const OisSlot& s : parseOisSchedule(html).slots)
        out.append(QStringList{s.day, s.code, s.name, s.place, s.time}.join(u'|'));
    return out;
}

QStringList coursesOf(const QString& html) {
    QStringList out;
    for (const OisCourse& c : parseOisSchedule(html).courses)
        out.append(QStringList{c.code, c.name, c.section, c.teacher, c.credit}.join(u'|'));
    return out;
}

QStringList examsOf(const QString& html) {
    QStringList out;
    // Cells are separated by a bar and rows by a semicolon, so moving a cell into another row
    // changes the string.
    for (const OisExamResult& r : parseExamResults(html)) {
        QStringList rows;
        for (const QStringList& row : r.entries)
            rows.append(row.join(u'|'));
        out.append(r.code + u'/' + r.name + u'/' + rows.join(u';'));
    }
    return out;
}

} // namespace

TEST(LargePages, ReadToTheSameResultAsTheirPartsOneByOne) {
    using namespace zv::test;
    QList<int> days;
    QStringList dayParts;
    // One page per weekday with the same ten slots, in the order the full timetable is expected to
    // list them.
    for (int d = 0; d < kWeekDays.size(); ++d)
        dayParts.append(timetablePage(10, {d}));
    // Splits a results page by term: part t starts at term t and covers one term, so 8 terms of 6
    // courses become eight pages of six.
    const auto termParts = [](int terms, int perTerm) {
        QStringList parts;
        for (int t = 0; t < terms; ++t)
            parts.append(examResultsPage(t, 1, perTerm));
        return parts;
    };
    QStringList rowParts;
    // Ten pages of 500 rows, starting at 0, 500 and so on up to 4500, together cover the 5000 rows
    // of the single page.
    for (int first = 0; first < 5000; first += 500)
        rowParts.append(courseRowsPage(first, 500));
    const struct {
        const char* what;
        QString page;
        QStringList parts;
        QStringList (*read)(const QString&);
        qsizetype records;
    } cases[] = {
        {"timetable, every day and slot full", timetablePage(10), dayParts, slotsOf, 70},
        {"exam results, 48 courses over eight terms", examResultsPage(0, 8, 6), termParts(8, 6), examsOf, 48},
        {"exam results, 40 courses", examResultsPage(0, 5, 8), termParts(5, 8), examsOf, 40},
        {"900 KB of course rows", courseRowsPage(0, 5000), rowParts, coursesOf, 5000},
    };
    for (const auto& c : cases) {
        const QStringList whole = c.read(c.page);
        QStringList joined;
        for (const QString& part : c.parts)
            joined += c.read(part);
        // The count is checked as well because two empty lists would also be equal. It follows
        // from the page sizes: 10 slots on 7 days make 70, 8 terms of 6 courses make 48.
        EXPECT_EQ(whole.size(), c.records) << c.what;
        EXPECT_EQ(whole, joined) << c.what;
    }
    const qsizetype rowsBytes = courseRowsPage(0, 5000).toUtf8().size();
    // Keeps the generated page honest: at least 921600 bytes, so it is truly large, yet within the
    // size the parser accepts.
    EXPECT_GE(rowsBytes, 900 * 1024);
    EXPECT_LE(rowsBytes, html::PageBounds::maxBytes);
}

// A row needs a usable id and at least five cells. The id property comes first, so 7 wins over the
// cell "x"; when it is missing or null the first cell is used, as text ("1234") or number (55).
// Dropped are "abc", the four-cell row 8, the entry that is no object, and 1e300 and -9.3e18,
// which do not fit a signed 64-bit integer.
TEST(MessageList, RowsIdsReadMarksAndPages) {
    const QString json = QString::fromUtf8(R"({"total": "3", "rows": [
        {"id": 7, "cell": ["x", " Ali \u00a0 Veli ", "Konu", "Herkes", "2026-03-12T14:05:00", "", "0"]},
        {"cell": ["1234", "A", "", "B", "12.03.2026"]},
        {"cell": ["abc", "A", "S", "R", ""]},
        {"id": null, "cell": [55, "A", "S", "R", "", ""]},
        {"id": 8, "cell": ["8", "A", "S", "R"]},
        {"id": 9, "cell": ["9", "A", "S", "R", "", "", 0]},
        {"id": 10, "cell": ["10", "A", "S", "R", "", "", "okundu"]},
        {"id": 1e300, "cell": ["1e300", "A", "S", "R", ""]},
        {"id": -9.3e18, "cell": ["x", "A", "S", "R", ""]},
        "not an object"
    ]})");
    const auto [rows, pages] = parseMessageList(json);
    // The page count arrived as the string "3", so numbers in text form are accepted.
    EXPECT_EQ(pages, 3);
    QList<qint64> ids;
    for (const OisMessage& m : rows)
        ids.append(m.id);
    EXPECT_EQ(ids, (QList<qint64>{7, 1234, 55, 9, 10}));
    // The no-break space and the blanks around it shrink to a single blank.
    EXPECT_EQ(rows[0].sender, QStringLiteral("Ali Veli"));
    EXPECT_EQ(rows[0].date, QDateTime(QDate(2026, 3, 12), QTime(14, 5)));
    // The seventh cell is the read mark. The text "0" and the number 0 mean unread, while other
    // text such as "okundu" means read.
    EXPECT_FALSE(rows[0].read);
    // The dotted form 12.03.2026 is not read as a date here, and the message is kept without one.
    EXPECT_FALSE(rows[1].date.has_value());
    EXPECT_TRUE(rows[1].read);  // fewer than seven cells
    EXPECT_FALSE(rows[3].read); // the number 0
    EXPECT_TRUE(rows[4].read);

    // A missing, non-numeric or oversized total falls back to one page. 3e9 is a valid number but
    // exceeds 2147483647, the largest 32-bit int.
    EXPECT_EQ(parseMessageList(QStringLiteral("{}")).second, 1);
    EXPECT_EQ(parseMessageList(QStringLiteral(R"({"total": "çok"})")).second, 1);
    EXPECT_EQ(parseMessageList(QStringLiteral(R"({"total": 1e300})")).second, 1);
    EXPECT_EQ(parseMessageList(QStringLiteral(R"({"total": 3e9})")).second, 1);
    // An array and a bare string are valid JSON but not the object expected, and the last input is
    // not JSON at all. These are errors, unlike an empty object, which counts as a list of one
    // page.
    for (const char* bad : {"[]", "\"metin\"", "<html>oturum</html>"})
        EXPECT_THROW(parseMessageList(QString::fromUtf8(bad)), AppError) << bad;
}

TEST(MessageList, UserIdFromThePageScript) {
    EXPECT_EQ(findUserId(page("message_list_page.html")), QStringLiteral("778899"));
    // The key may be quoted with a blank before the colon, and the number comes back as text. The
    // next line shows that an equals sign in place of the colon is not accepted.
    EXPECT_EQ(findUserId(QStringLiteral("{\"kullanici_id\" : 42}")), QStringLiteral("42"));
    EXPECT_FALSE(findUserId(QStringLiteral("kullanici_id = 42")));
}

TEST(MessageDetail, DateBodyAndPortalAttachments) {
    // Relative attachment links are resolved against this address: "ek/3" replaces the closing "5"
    // and gives /sistem/mesaj/goruntule/id/ek/3, the third entry below.
    const QUrl pageUrl(QStringLiteral("https://ois.example.edu.tr/sistem/mesaj/goruntule/id/5"));
    const OisMessageDetail d = parseMessageDetail(page("message.html"), pageUrl);
    EXPECT_EQ(d.dateText, QStringLiteral("12.03.2026 14:05"));
    EXPECT_EQ(d.body,
              QString::fromUtf8("Merhaba,\nVize tarihi değişti.\nYeni tarih: 20 Mart\n\nİyi çalışmalar"));
    // the link to another host is listed too: opening it is refused with its reason
    const QList<OisAttachment> expected{
        {QString::fromUtf8("Vize programı.pdf"),
         QStringLiteral("https://ois.example.edu.tr/sistem/mesaj/ek/1")},
        {QString::fromUtf8("kötü.exe"), QStringLiteral("https://files.evil.test/ek/2")},
        {QString(), QStringLiteral("https://ois.example.edu.tr/sistem/mesaj/goruntule/id/ek/3")}};
    // Names and order are compared too. A link without a name is still listed, with an empty one.
    EXPECT_EQ(d.attachments, expected);
}

TEST(MessageDetail, BodyLinesAndFallbackText) {
    const html::Document doc = html::Document::parse(QStringLiteral("<div id=m>A<br>B<p>C</p></div>"));
    // A line break and the start of a paragraph each give a single newline here, whereas the table
    // rows below are set apart by an empty line.
    EXPECT_EQ(messageBodyText(doc.selectFirst(QStringLiteral("#m"))), QStringLiteral("A\nB\nC"));

    // Cells of a row are words apart, rows are blocks; existing blanks are not doubled.
    const html::Document table = html::Document::parse(QString::fromUtf8(
        "<div id=m>Takvim:<table><tr><td>Ara rapor</td><td>09.01.2027</td></tr>"
        "<tr><th>Son rapor </th><td><b>28.05.2027</b></td></tr></table>İyi çalışmalar</div>"));
    // "Son rapor " already ends in a blank, so the gap between the cells adds no second one.
    EXPECT_EQ(messageBodyText(table.selectFirst(QStringLiteral("#m"))),
              QString::fromUtf8("Takvim:\n\nAra rapor 09.01.2027\n\nSon rapor 28.05.2027\n\nİyi çalışmalar"));

    // None of the expected message elements are found, so date and attachments stay empty and the
    // body is taken from the page's text.
    const OisMessageDetail d = parseMessageDetail(page("message_unknown_layout.html"), QUrl());
    EXPECT_TRUE(d.dateText.isEmpty());
    EXPECT_TRUE(d.attachments.isEmpty());
    EXPECT_EQ(d.body, QString::fromUtf8("Duyuru\nDers iptal\nedildi."));
    const QString longPage = QStringLiteral("<p>") + QString(7000, u'x') + QStringLiteral("</p>");
    // The fallback text is cut at 6000 characters; the input has 7000.
    EXPECT_EQ(pageFallbackText(longPage).size(), 6000);
}

namespace {

// Wraps a body in the class names of a message page, so the parser takes its normal route and not
// the fallback text.
QString messagePage(const QString& body) {
    return QStringLiteral("<div class=mesaj_kutu><div class=tarih>1</div><div class=mesaj>") + body +
           QStringLiteral("</div></div>");
}

QString nestedSpans(int depth, const QString& inner) {
    return QStringLiteral("<span>").repeated(depth) + inner + QStringLiteral("</span>").repeated(depth);
}

} // namespace

TEST(MessageDetail, DeepBodiesAreReadOrRefusedWithoutCrashing) {
    // Ten levels are left free for the elements around the spans, such as the two divs added by
    // messagePage, so the whole page stays inside the depth limit.
    const int within = html::PageBounds::maxDepth - 10;
    EXPECT_EQ(parseMessageDetail(messagePage(nestedSpans(within, QString::fromUtf8("iç"))), QUrl()).body,
              QString::fromUtf8("iç"));
    for (const int depth : {18000, 100000}) {
        try {
            parseMessageDetail(messagePage(nestedSpans(depth, QStringLiteral("x"))), QUrl());
            // Reached only if parsing did not throw. It records a failure without leaving the
            // loop, so the other depth is still tried.
            ADD_FAILURE() << depth;
        } catch (const AppError& e) {
            // Comparing the text shows that the page bounds refused the input, not some other
            // parser error.
            EXPECT_EQ(e.message(), html::pageRefusedText) << depth;
        }
    }
}

// The refused input is 21800 tags of three characters, 65400 in all: small in bytes but far too
// deeply nested. The second has 250 open tags and 240000 stray closing ones, 960750 characters, so
// its cost lies in the number of errors and not in depth.
TEST(MessageDetail, UnclosedTagsStayWithinAMemoryBudget) {
    // About 64 KB of unclosed tags: refused at once.
    EXPECT_THROW(parseMessageDetail(messagePage(QStringLiteral("<x>").repeated(21800)), QUrl()), AppError);
    // Within the bounds but full of parse errors, in a layout that takes the
    // fallback text: one document, no kept errors.
    const QString errors = QStringLiteral("<x>").repeated(250) + QStringLiteral("</p>").repeated(240000);
    // The budget is 192 MiB, 201326592 bytes, for the whole parse including the fallback. The
    // input is built outside the lambda.
    EXPECT_TRUE(zv::test::runsWithinMemory(192LL << 20, [&] {
        const OisMessageDetail d = parseMessageDetail(errors, QUrl());
        // The page holds tags and no text, so the body must be empty. The lambda reports a wrong
        // result by throwing.
        if (!d.body.isEmpty())
            throw std::runtime_error("unexpected text");
    }));
}
