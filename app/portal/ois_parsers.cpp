/*
 * Turns the portal's answers, HTML pages and a JSON message list, into the application's own
 * types. HTML text is parsed through parsePage(), so a page the parser refuses surfaces as an
 * AppError. The login functions find out where and under which field names to sign in, and the
 * link functions lead from a menu to the pages that parseOisSchedule() and parseExamResults()
 * read. A login form or message list that cannot be read throws, while most other missing pieces
 * just leave a field empty. Nothing is kept between calls except selectors and patterns that are
 * built once.
 */
#include "portal/ois_parsers.h"

#include "core/errors/app_error.h"
#include "platform/html/page_text.h"
#include "platform/html/selector.h"
#include "platform/http/http_client.h"
#include "platform/json/json_read.h"
#include "portal/ois_http_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace zv {

using html::Document;
using html::Element;

// The same origin alone is not enough: with an http base an http address would pass, so https is
// asked for separately.
bool isPortalUrl(const QUrl& url, const QUrl& portalBase) {
    return url.isValid() && url.scheme() == u"https" && HttpClient::sameOrigin(url, portalBase);
}

// ASCII digits only, unlike QChar::isDigit(), which also takes digits of other scripts. Empty text
// is no number.
bool isAllDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

namespace {

// A page beyond the parser's bounds reaches the user with its reason.
Document parsePage(const QString& html) {
    try {
        return Document::parse(html);
    } catch (const html::PageRefused& e) {
        throw AppError(e.message());
    }
}

bool hasPasswordInput(const Element& form) {
    static const html::Selector password = html::Selector::parse(QStringLiteral("input[type=password]"));
    return !form.selectFirst(password).isNull();
}

} // namespace

// Picks the form, sorts its inputs by type, settles the captcha field, then finds the image and
// the target address. The returned fields hold what a browser would send by itself; the user,
// password and captcha fields come back as names, for the caller to fill in.
OisLoginForm parseLoginForm(const QString& html, const QUrl& pageUrl, const QUrl& portalBase) {
    const Document doc = parsePage(html);
    Element form;
    for (const Element& f : doc.select(QStringLiteral("form"))) {
        // The first form with a password input wins, so a search form ahead of it is passed over.
        if (hasPasswordInput(f)) {
            form = f;
            break;
        }
    }
    if (form.isNull())
        throw AppError(ois_text::noLoginForm);

    static const QRegularExpression captchaName(QStringLiteral("captcha|kod|guven|secur|code|dogrul"),
                                                QRegularExpression::CaseInsensitiveOption);
    OisLoginForm result;
    QStringList plainText;
    std::optional<QString> password;
    for (const Element& input : form.select(QStringLiteral("input"))) {
        const QString name = input.attr(QStringLiteral("name"));
        if (name.isEmpty())
            continue;
        // An input without a type is a text input in HTML, and the value of type ignores case.
        const QString kind = input.hasAttr(QStringLiteral("type"))
                                 ? input.attr(QStringLiteral("type")).toLower()
                                 : QStringLiteral("text");
        if (kind == u"password") {
            password = name;
        } else if (kind == u"text" || kind == u"email" || kind == u"tel" || kind == u"number") {
            // The pattern may match anywhere in the name: guvenlik_kodu fits. Such a field is kept
            // out of plainText, so it cannot be taken for the user field.
            if (captchaName.match(name).hasMatch())
                result.captchaField = name;
            else
                plainText.append(name);
        } else if (kind == u"hidden" || kind == u"submit") {
            // A repeated name ends up once, in its first place with its last value.
            setFormField(result.fields, name, input.attr(QStringLiteral("value")));
        } else if (kind == u"checkbox" || kind == u"radio") {
            // As in a browser, an unchecked box is not sent at all, and a checked one without a
            // value is sent as "on".
            if (input.hasAttr(QStringLiteral("checked"))) {
                setFormField(result.fields, name,
                             input.hasAttr(QStringLiteral("value")) ? input.attr(QStringLiteral("value"))
                                                                    : QStringLiteral("on"));
            }
        }
    }
    // No name gave the captcha away, so the second plain text field in page order is taken; the
    // first becomes the user field. With a single text field there is no captcha.
    if (!result.captchaField && plainText.size() >= 2)
        result.captchaField = plainText.at(1);
    // Also reached when all text inputs matched the captcha pattern, since then no name is left
    // for the user.
    if (plainText.isEmpty() || !password)
        throw AppError(ois_text::noLoginFields);
    result.userField = plainText.first();
    result.passwordField = *password;

    Element image;
    for (const Element& img : form.select(QStringLiteral("img"))) {
        const QString src = img.attr(QStringLiteral("src"));
        if (src.isEmpty())
            continue;
        // The first image with a source is the fallback; one that mentions captcha in its address
        // or alternative text replaces it and ends the search.
        if (image.isNull())
            image = img;
        if ((src + u' ' + img.attr(QStringLiteral("alt"))).toLower().contains(u"captcha")) {
            image = img;
            break;
        }
    }

    const QString action =
        form.hasAttr(QStringLiteral("action")) ? form.attr(QStringLiteral("action")) : pageUrl.toString();
    // A relative action counts from the page it came on: on /auth/login the action check becomes
    // /auth/check. So pageUrl has to be the address after redirects.
    result.action = pageUrl.resolved(QUrl(action));
    // The password goes only to the portal itself.
    if (!isPortalUrl(result.action, portalBase))
        throw AppError(ois_text::noLoginForm);
    // The image may come from another host: the portal's cookies stay with the portal
    // (the client sends them to its own origin only), and it is fetched over https alone.
    if (!image.isNull())
        result.captchaUrl = pageUrl.resolved(QUrl(image.attr(QStringLiteral("src"))));
    return result;
}

bool isLoginPage(const QString& html) {
    const Document doc = parsePage(html);
    for (const Element& f : doc.select(QStringLiteral("form"))) {
        // A password input alone does not make a login page, since a form for changing the
        // password has one too. The id or the target address has to confirm it.
        if (!hasPasswordInput(f))
            continue;
        if (f.attr(QStringLiteral("id")) == u"loginForm" ||
            (f.hasAttr(QStringLiteral("action")) &&
             f.attr(QStringLiteral("action")).contains(u"/auth/login")))
            return true;
    }
    return false;
}

QString loginErrorText(const QString& html) {
    const Document doc = parsePage(html);
    for (const Element& e :
         doc.select(QStringLiteral(".alert, .error, .text-danger, .invalid-feedback, .help-block"))) {
        const QString text = normalizedText(e);
        // An alert box can be present but blank, so the search goes on to the first one with text;
        // without any, the general refusal text is returned.
        if (!text.isEmpty())
            return text;
    }
    return ois_text::loginRefused;
}

// Keeps links to other hosts and links without text as well; findMenuLink() does the filtering.
// Addresses are made absolute here, because the origin check there needs a full URL.
OisLinks collectLinks(const QString& html, const QUrl& pageUrl) {
    const Document doc = parsePage(html);
    OisLinks links;
    for (const Element& a : doc.select(QStringLiteral("a[href]")))
        links.append({normalizedText(a), pageUrl.resolved(QUrl(a.attr(QStringLiteral("href")))).toString()});
    return links;
}

// Returns the first link in page order that lies on the portal and fits by its label or by its
// address; either one is enough.
std::optional<QString> findMenuLink(OisPageKind kind, const OisLinks& links, const QUrl& portalBase) {
    const QStringList labelWords = kind == OisPageKind::Schedule
                                       ? QStringList{QStringLiteral("ders programı")}
                                       : QStringList{QStringLiteral("sınav sonuç")};
    const QStringList urlWords =
        kind == OisPageKind::Schedule
            ? QStringList{QStringLiteral("dersprogram"), QStringLiteral("ders_program")}
            : QStringList{QStringLiteral("ogrsinavsonuc"), QStringLiteral("sinavsonuc")};
    const QString base = portalBase.toString();
    for (const auto& [text, url] : links) {
        if (!isPortalUrl(QUrl(url), portalBase))
            continue;
        const QString lowerText = turkishLower(text);
        const QString lowerUrl = url.toLower();
        bool fits = false;
        for (const QString& w : labelWords)
            fits = fits || lowerText.contains(w);
        for (const QString& w : urlWords)
            fits = fits || lowerUrl.contains(w);
        if (!fits)
            continue;
        const QString trimmed = url.endsWith(u'/') ? url.chopped(1) : url;
        if (trimmed == base || url.endsWith(u'#'))
            continue;
        return url;
    }
    return std::nullopt;
}

// An academic year is named after the year it starts in, which is why January to August count from
// y - 1. October 2030 gives 2030-2031 and term 1, January 2031 the same pair, March 2031 gives
// 2030-2031 and term 2, July 2031 term 3.
QPair<QString, QString> currentTermSelection(const QDate& date) {
    const int m = date.month();
    const int y = date.year();
    auto season = [](int first) { return QStringLiteral("%1-%2").arg(first).arg(first + 1); };
    if (m >= 9)
        return {season(y), QStringLiteral("1")};
    if (m == 1)
        return {season(y - 1), QStringLiteral("1")};
    if (m <= 6)
        return {season(y - 1), QStringLiteral("2")};
    return {season(y - 1), QStringLiteral("3")};
}

namespace {

const html::Selector& infoLabelCells() {
    static const html::Selector labels = html::Selector::parse(QStringLiteral("td.bilgi_baslik"));
    return labels;
}

// Pairs each label cell with the next td beside it, in page order. A repeated label keeps its
// first place and takes the last value; a label or value that is blank adds no row.
OisInfo infoFromLabels(const QList<Element>& labelCells) {
    OisInfo info;
    for (const Element& labelCell : labelCells) {
        const QString label = normalizedText(labelCell);
        const Element valueCell = labelCell.nextSiblingElement(QStringLiteral("td"));
        const QString value = valueCell.isNull() ? QString() : normalizedText(valueCell);
        if (label.isEmpty() || value.isEmpty())
            continue;
        bool replaced = false;
        for (auto& row : info) {
            if (row.first == label) {
                row.second = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            info.append({label, value});
    }
    // Keeps the national identity number out of the result, and so out of whatever is stored or
    // shown from it. The comparison is with the exact label text.
    info.removeIf([](const QPair<QString, QString>& row) { return row.first == u"TC Kimlik No"; });
    return info;
}

} // namespace

// Gives the same rows as the info of a schedule, for a caller that already holds the parsed page.
OisInfo parseOisInfoTable(const Document& document) {
    return infoFromLabels(document.select(infoLabelCells()));
}

namespace {

bool hasMoreThanBlanks(QByteArrayView utf8) {
    // Bytes of other letters count as blanks: the window below may only grow.
    for (const char c : utf8) {
        // A node holding just Ş has no such byte and counts as blank, so the window merely takes
        // one node more.
        if (uchar(c) < 0x80 && c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            return true;
    }
    return false;
}

// The advisor line: the first match of the label pattern over the page text
// joined with line breaks. A match starting in the first text node that holds
// the label reads only that node, blank nodes and the next node with more than
// blanks, so only those are decoded; any other match needs the whole text.
// The text nodes come in document order, from the walk that also reads the
// rest of the page.
class AdvisorLine {
public:
    // Gets the text nodes in page order. Until the label turns up they are searched as raw bytes,
    // without decoding; from then on they are collected up to the first one with more than blanks.
    void take(QByteArrayView text) {
        if (m_complete)
            return;
        if (m_window.isEmpty()) {
            if (text.size() < label().size() || !text.contains(label()))
                return;
            m_window.append(QString::fromUtf8(text));
            // Counted in UTF-16 units after decoding, the same unit in which capturedStart()
            // counts in result().
            m_firstLength = m_window.first().size();
            return;
        }
        m_window.append(QString::fromUtf8(text));
        m_complete = hasMoreThanBlanks(text);
    }

    QString result(const Document& doc) const {
        // \s* also crosses the line breaks put between nodes, so a label in one cell and a name in
        // the next still match. The name ends at the next line break.
        static const QRegularExpression advisor(QString::fromUtf8("DANIŞMANI:\\s*([^\\n<]+)"));
        // The full search could not help here: a label split over two nodes has a line break
        // inside it once the nodes are joined.
        if (m_window.isEmpty())
            return {};
        QRegularExpressionMatch m = advisor.match(m_window.join(u'\n'));
        // A match that starts past the first node lies where the window may have been cut short,
        // so it is not relied on and the whole page text is searched.
        if (!m.hasMatch() || m.capturedStart(0) >= m_firstLength)
            m = advisor.match(elementText(doc.root(), QStringLiteral("\n")));
        return m.hasMatch() ? collapseWhitespace(m.captured(1)) : QString();
    }

private:
    // Kept as UTF-8, so it can be compared with nodes that are not decoded yet.
    static const QByteArray& label() {
        static const QByteArray text = QByteArrayLiteral("DANI\xC5\x9EMANI:");
        return text;
    }

    // Starts with the node that holds the label; empty means the label has not been seen.
    QStringList m_window;
    qsizetype m_firstLength = 0;
    bool m_complete = false;
};

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Digits from i: one or two, then a colon and two more; the positions after
// each way the hours can be read.
template <typename Found> void clockTimesAt(QStringView s, qsizetype i, Found&& found) {
    for (qsizetype hours = 1; hours <= 2; ++hours) {
        qsizetype k = i;
        while (k < i + hours && k < s.size() && isDigit(s[k]))
            ++k;
        // k + 2 is the last index read: 9:30 has size 4 and k = 1 and passes, while 9:3 has size 3
        // and is refused.
        if (k != i + hours || k + 2 >= s.size() || s[k] != u':' || !isDigit(s[k + 1]) || !isDigit(s[k + 2]))
            continue;
        // The position after the minutes: for 09:30 at 0 the colon is at 2 and 5 is passed on.
        found(k + 3);
    }
}

bool isRegexSpace(QChar c) {
    // \s without Unicode properties: the ASCII blanks.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// (\d{1,2}):(\d{2})\s*-\s*(\d{1,2}):(\d{2}) found anywhere in the line.
bool hasTimeRange(QStringView line) {
    // Tries each start like an unanchored search: in "Sal 09:00 - 10:50" positions 0 to 3 fail and
    // 4 matches.
    for (qsizetype i = 0; i < line.size(); ++i) {
        bool found = false;
        clockTimesAt(line, i, [&](qsizetype k) {
            while (k < line.size() && isRegexSpace(line[k]))
                ++k;
            if (found || k >= line.size() || line[k] != u'-')
                return;
            ++k;
            while (k < line.size() && isRegexSpace(line[k]))
                ++k;
            // What follows the second time is not looked at, so a line may go on after the range.
            clockTimesAt(line, k, [&](qsizetype) { found = true; });
        });
        if (found)
            return true;
    }
    return false;
}

// A to Z and Ç, Ğ, İ, Ö, Ş, Ü. Has to stay the same set as the letter class of the expression in
// courseOfHeader().
bool isCodeLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || c == u'\u00C7' || c == u'\u011E' || c == u'\u0130' || c == u'\u00D6' ||
           c == u'\u015E' || c == u'\u00DC';
}

// Both are views into the text given to courseHeaderOf(), usable only while that text lives.
struct CourseHeader {
    QStringView code, name;
};

// ^([A-ZÇĞİÖŞÜ]{2,6}\s?\d{2,4}[A-Z]?)\s*-\s*(.+)$ with the groups the expression
// gives: the ways to read the code are tried in its order, each repeat as
// long as it can be first. Text with line breaks or surrogates is not taken.
std::optional<CourseHeader> courseHeaderOf(QStringView s) {
    const qsizetype n = s.size();
    qsizetype letters = 0;
    while (letters < 6 && letters < n && isCodeLetter(s[letters]))
        ++letters;
    // Each loop starts with the longest reading and gives back one character at a time. "BIL 101A
    // - Programlama" fits at once: three letters, a blank, three digits and A, so the code ends at
    // 8, the dash is at 9 and the name starts at 11.
    for (qsizetype l = letters; l >= 2; --l) {
        for (qsizetype space = l < n && isRegexSpace(s[l]) ? 1 : 0; space >= 0; --space) {
            const qsizetype d0 = l + space;
            qsizetype digits = 0;
            while (digits < 4 && d0 + digits < n && isDigit(s[d0 + digits]))
                ++digits;
            // In "BIL 12345 - X" four digits are taken and a fifth follows where a letter, blank
            // or dash must be; three and two digits fail likewise, so it is no header.
            for (qsizetype d = digits; d >= 2; --d) {
                const qsizetype a0 = d0 + d;
                for (qsizetype upper = a0 < n && s[a0] >= u'A' && s[a0] <= u'Z' ? 1 : 0; upper >= 0;
                     --upper) {
                    const qsizetype codeEnd = a0 + upper;
                    // Blanks, the dash (a blank cannot be one: only all of them can come before it), blanks.
                    qsizetype k = codeEnd;
                    while (k < n && isRegexSpace(s[k]))
                        ++k;
                    if (k >= n || s[k] != u'-')
                        continue;
                    ++k;
                    qsizetype j = k;
                    while (j < n && isRegexSpace(s[j]))
                        ++j;
                    // The name takes the rest, a blank given back when nothing else is left.
                    if (j == n && j == k)
                        continue;
                    // The name needs at least one character. For "AB 12 - " n is 8 and k is 7; j
                    // has run to 8 and goes back to 7, so the name is that last blank.
                    if (j == n)
                        --j;
                    return CourseHeader{s.first(codeEnd), s.sliced(j)};
                }
            }
        }
    }
    return std::nullopt;
}

// The code and name of a course's header cell, if it is one.
std::optional<QPair<QString, QString>> courseOfHeader(const QString& text) {
    // No course header without a dash: most header cells end here.
    if (!text.contains(u'-'))
        return std::nullopt;
    // Line breaks and surrogates are where the dot and the end anchor of the expression have rules
    // of their own, so such text takes the slower path below. Both paths have to accept the same
    // headers: change them together.
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u0085' || c == u'\u2028' ||
               c == u'\u2029' || c.isSurrogate();
    });
    if (plain) {
        const std::optional<CourseHeader> header = courseHeaderOf(text);
        if (!header)
            return std::nullopt;
        return QPair<QString, QString>{collapseWhitespace(header->code), collapseWhitespace(header->name)};
    }
    static const QRegularExpression courseHeader(
        QString::fromUtf8("^([A-ZÇĞİÖŞÜ]{2,6}\\s?\\d{2,4}[A-Z]?)\\s*-\\s*(.+)$"));
    const QRegularExpressionMatch m = courseHeader.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return QPair<QString, QString>{collapseWhitespace(m.captured(1)), collapseWhitespace(m.captured(2))};
}

} // namespace

// A part the page does not have leaves its field empty. The walk gathers everything except the
// weekly grid, which is read afterwards, starting from the header cell the walk found.
OisSchedule parseOisSchedule(const QString& html) {
    const Document doc = parsePage(html);
    OisSchedule schedule;

    static const html::Selector blockSelector = html::Selector::parse(QStringLiteral("td.bilgi_satir"));
    static const html::Selector headerCells = html::Selector::parse(QStringLiteral("td.sutun_baslik"));
    static const html::Selector rowSelector = html::Selector::parse(QStringLiteral("tr"));
    QList<Element> labelCells;
    Element header;
    AdvisorLine advisor;
    // One walk over the page finds the info labels, the weekly grid's header,
    // the course rows and the advisor line; each row is read when the walk
    // reaches it, while its cells are at hand.
    doc.walk(
        [&](const Element& e) {
            if (infoLabelCells().matches(e))
                labelCells.append(e);
            // The Monday heading marks the grid, and the first one counts. The cheap tests stand
            // first, so the text of a cell is read only while no header is known.
            if (header.isNull() && headerCells.matches(e) &&
                normalizedText(e) == QString::fromUtf8("PAZARTESİ"))
                header = e;
            if (!rowSelector.matches(e))
                return;
            const QList<Element> cells = e.children(QStringLiteral("td"), QStringLiteral("belge_satir"));
            // Only a row with exactly five of these cells is a course; other rows that use the
            // same cells are passed over.
            if (cells.size() != 5)
                return;
            schedule.courses.append(OisCourse{normalizedText(cells[0]), normalizedText(cells[1]),
                                              normalizedText(cells[2]), normalizedText(cells[3]),
                                              normalizedText(cells[4])});
        },
        [&](QByteArrayView text) { advisor.take(text); });
    schedule.info = infoFromLabels(labelCells);

    const Element headerRow = header.closestAncestor(QStringLiteral("tr"));
    if (!headerRow.isNull()) {
        QStringList days;
        for (const Element& td : headerRow.children(QStringLiteral("td")))
            days.append(normalizedText(td));
        // The whole week sits in the one row below the header, each cell holding all the blocks of
        // its day.
        const Element slotRow = headerRow.nextSiblingElement(QStringLiteral("tr"));
        const QList<Element> cells = slotRow.children(QStringLiteral("td"));
        for (qsizetype j = 0; j < cells.size(); ++j) {
            // Days and cells are paired by position; a cell beyond the last heading gets an empty
            // day instead of an index out of range.
            const QString day = j < days.size() ? days.at(j) : QString();
            for (const Element& block : cells.at(j).select(blockSelector)) {
                QStringList lines;
                forEachTextNode(block, [&](QByteArrayView text) {
                    // Each text node counts as one line, so whatever markup stands between two
                    // texts separates them. Blank ones are dropped, because the lines are read by
                    // position below.
                    QString line = collapsedText(text);
                    if (!line.isEmpty())
                        lines.append(std::move(line));
                    return true;
                });
                QString time;
                for (const QString& line : lines) {
                    // The time may stand on any line; the first one with a range is taken whole.
                    if (hasTimeRange(line)) {
                        time = line;
                        break;
                    }
                }
                QStringList rest;
                for (const QString& line : lines) {
                    // Drops every line equal to the time, repeats included. When no time was found
                    // all lines stay.
                    if (time.isEmpty() || line != time)
                        rest.append(line);
                }
                if (rest.isEmpty())
                    continue;
                // The remaining lines go by position: A, B, C, D give A, then B, then "C D".
                // value(1) is empty when there is one line, while at(0) relies on the check above.
                schedule.slots.append(OisSlot{day, rest.at(0), rest.value(1), rest.mid(2).join(u' '), time});
            }
        }
    }

    // Only now has the advisor seen all the text nodes; doc is there for the search over the whole
    // page.
    schedule.advisor = advisor.result(doc);
    return schedule;
}

// Reads the rows as a sequence: a heading that names a course opens a result, and the data rows
// after it go to the result opened last. Data rows ahead of the first course have no owner and are
// dropped.
QList<OisExamResult> parseExamResults(const QString& html) {
    const Document doc = parsePage(html);
    static const html::Selector rows = html::Selector::parse(QStringLiteral("tr"));
    static const html::Selector table = html::Selector::parse(QStringLiteral("table"));
    QList<OisExamResult> results;
    // Each row is read when the walk reaches it, while its cells are at hand.
    doc.walk([&](const Element& tr) {
        if (!rows.matches(tr))
            return;
        const QList<Element> ths = tr.children(QStringLiteral("th"));
        const QList<Element> tds = tr.children(QStringLiteral("td"));
        // A row with any th is never read as data, also when none of its headings is a course, as
        // with a row of column titles.
        if (!ths.isEmpty()) {
            for (const Element& th : ths) {
                if (auto course = courseOfHeader(normalizedText(th)))
                    results.append(OisExamResult{std::move(course->first), std::move(course->second), {}});
            }
            return;
        }
        if (results.isEmpty() || tds.isEmpty())
            return;
        // A cell with a table inside means the row only lays out the page, and its text would be
        // all the inner rows run together. The walk reaches those inner rows by themselves.
        bool layout = false;
        for (const Element& td : tds)
            layout = layout || !td.selectFirst(table).isNull();
        if (layout)
            return;
        QStringList cells;
        cells.reserve(tds.size());
        bool any = false;
        for (const Element& td : tds) {
            cells.append(normalizedText(td));
            any = any || !cells.last().isEmpty();
        }
        // Only rows that are blank throughout are dropped. Blank cells in other rows stay, so the
        // columns keep their positions.
        if (any)
            results.last().entries.append(cells);
    });
    return results;
}

// Gives the same text whichever JSON type a value came in: the number 42 and the string "42" both
// give 42. Null and a missing value give empty text.
QString jsonText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers are written without exponent or fraction, so 1e6 gives 1000000. The
        // comparison sends a value with a fraction on to the next line, where 17 significant
        // digits are enough to read the same double back.
        if (const auto whole = checkedInt64(d); whole && double(*whole) == d)
            return QString::number(*whole);
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

namespace {

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    // Tries the form with milliseconds first, then the plain one. Text that neither reads gives
    // none, so a message with an odd date is still listed, without its date.
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

} // namespace

// Throws only when the text is no JSON object. A malformed row is skipped by itself, so it does
// not cost the rest of the list. The second value returned is the number of pages.
QPair<QList<OisMessage>, int> parseMessageList(const QString& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw AppError(ois_text::badMessageList);
    const QJsonObject root = doc.object();
    QList<OisMessage> rows;
    for (const QJsonValue& element : root.value(QStringLiteral("rows")).toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject row = element.toObject();
        const QJsonValue cellValue = row.value(QStringLiteral("cell"));
        if (!cellValue.isArray())
            continue;
        const QJsonArray cells = cellValue.toArray();
        // Cells 1 to 4 are read below without another check; the seventh has its own.
        if (cells.size() < 5)
            continue;
        // The row's own id is preferred; when it is missing or null the first cell stands in.
        const QJsonValue idValue =
            row.value(QStringLiteral("id")).isNull() || row.value(QStringLiteral("id")).isUndefined()
                ? cells.at(0)
                : row.value(QStringLiteral("id"));
        bool ok = false;
        // Going through text accepts 17 and "17" alike; a row whose id is no whole number is
        // dropped.
        const qint64 id = jsonText(idValue).toLongLong(&ok, 10);
        if (!ok)
            continue;
        OisMessage m;
        m.id = id;
        m.sender = collapseWhitespace(jsonText(cells.at(1)));
        m.subject = collapseWhitespace(jsonText(cells.at(2)));
        m.recipients = collapseWhitespace(jsonText(cells.at(3)));
        m.date = parseIsoDateTime(jsonText(cells.at(4)));
        // A message is unread only when the seventh cell exists and is 0; a shorter row counts as
        // read.
        m.read = cells.size() < 7 || jsonText(cells.at(6)) != u"0";
        rows.append(m);
    }
    int pages = 1;
    if (root.contains(QStringLiteral("total"))) {
        bool ok = false;
        const int total = jsonText(root.value(QStringLiteral("total"))).toInt(&ok);
        // A page count that is missing or no number gives one page.
        pages = ok ? total : 1;
    }
    return {rows, pages};
}

std::optional<QString> findUserId(const QString& pageText) {
    // Runs over the raw page text, with no HTML parsing. The optional quote lets both 17 and "17"
    // match, and the first match is taken.
    static const QRegularExpression pattern(QStringLiteral("\"kullanici_id\"\\s*:\\s*\"?(\\d+)"));
    const QRegularExpressionMatch m = pattern.match(pageText);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

OisMessageDetail parseMessageDetail(const QString& html, const QUrl& pageUrl) {
    const Document doc = parsePage(html);
    const Element box = doc.selectFirst(QStringLiteral(".mesaj_kutu"));
    const Element msg = doc.selectFirst(QStringLiteral(".mesaj"));
    OisMessageDetail detail;
    // Both boxes are needed. Without either one the readable text of the whole page becomes the
    // body, and the date and attachments stay empty.
    if (box.isNull() || msg.isNull()) {
        detail.body = pageFallbackText(doc);
        return detail;
    }
    detail.dateText = collapseWhitespace(elementText(box.selectFirst(QStringLiteral(".tarih"))));
    detail.body = messageBodyText(msg);
    // Every link is listed, also one to a file server: opening it is refused without a
    // request (fetchBytes), which says so, instead of the attachment silently missing.
    for (const Element& a : box.select(QStringLiteral(".dosya a[href]"))) {
        const QUrl url = pageUrl.resolved(QUrl(a.attr(QStringLiteral("href"))));
        detail.attachments.append(
            OisAttachment{collapseWhitespace(a.textNodes().join(u' ')), url.toString()});
    }
    return detail;
}

namespace {

// Iterative: a sender controls the nesting of the body.
void appendBody(const Element& element, QString& out) {
    static const QStringList blocks{"p",  "div", "li", "tr",    "h1", "h2", "h3",
                                    "h4", "h5",  "h6", "table", "ul", "ol"};
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // One open element: its child nodes, the next one to read, and whether it ends with a line
    // break. The list of levels takes the place of the call stack, so deep nesting uses heap
    // memory instead.
    struct Level {
        QList<html::Node> nodes;
        qsizetype next = 0;
        bool block = false;
    };
    QList<Level> levels{{element.childNodes(), 0, false}};
    while (!levels.isEmpty()) {
        // Taken anew in each round, because append() and removeLast() change the list under it;
        // level must not be used after either.
        Level& level = levels.last();
        if (level.next >= level.nodes.size()) {
            // Blocks break the line before and after themselves: paragraphs a and b give a, two
            // breaks, then b, with outer breaks that messageBodyText() trims.
            if (level.block)
                out.append(u'\n');
            levels.removeLast();
            continue;
        }
        const html::Node node = level.nodes.at(level.next++);
        if (node.isText()) {
            QString t = node.text();
            // Line breaks in the page source are mere blanks in HTML. Turning them into blanks
            // here means that each break in the output comes from a br or a block.
            t.replace(spaces, QStringLiteral(" "));
            out.append(t);
            continue;
        }
        const Element child = node.toElement();
        if (child.isNull())
            continue;
        const QString tag = child.tag();
        if (tag == u"br") {
            out.append(u'\n');
            continue;
        }
        const bool block = blocks.contains(tag);
        if (block)
            out.append(u'\n');
        // Cells of a row read as words apart even when the page puts nothing between them.
        else if ((tag == u"td" || tag == u"th") && !out.isEmpty() && !out.back().isSpace())
            out.append(u' ');
        levels.append(Level{child.childNodes(), 0, block});
    }
}

} // namespace

QString messageBodyText(const Element& element) {
    QString buffer;
    appendBody(element, buffer);
    // \s in appendBody() does not match a no-break space, so these are still here and become plain
    // blanks now.
    buffer.replace(QChar(0x00A0), u' ');
    QStringList lines = buffer.split(u'\n');
    // Has to come before the breaks are counted: a line of blanks would otherwise stand between
    // two breaks and hide them from the pattern below.
    for (QString& line : lines)
        line = line.trimmed();
    QString joined = lines.join(u'\n');
    static const QRegularExpression manyBreaks(QStringLiteral("\\n{3,}"));
    // Nested blocks pile up breaks; three or more shrink to two, so at most one empty line stays
    // between paragraphs.
    joined.replace(manyBreaks, QStringLiteral("\n\n"));
    return joined.trimmed();
}

QString pageFallbackText(const QString& html) {
    return pageFallbackText(parsePage(html));
}

QString pageFallbackText(const Document& doc) {
    // The text of these elements is left out: scripts, styles and the page's frame are not
    // content.
    const QStringList texts =
        doc.root().textNodes({QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("nav"),
                              QStringLiteral("header"), QStringLiteral("footer")});
    QStringList lines;
    // A node may hold line breaks itself, so the text is joined and split again and each line is
    // collapsed by itself.
    for (const QString& line : texts.join(u'\n').split(u'\n')) {
        const QString collapsed = collapseWhitespace(line);
        if (!collapsed.isEmpty())
            lines.append(collapsed);
    }
    QString out = lines.join(u'\n');
    // Counted in UTF-16 units with the line breaks included; the cut may fall inside a line.
    if (out.size() > 6000)
        out.truncate(6000);
    return out;
}

} // namespace zv
