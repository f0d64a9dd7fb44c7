/*
 * Turns an academic calendar web page into rows of cell texts, reads the dates in them, and
 * answers questions about a given moment: the next row, the exam events ahead, whether a row is
 * past. The rows are the one stored form; dates and events are parsed from them again on each
 * call. A refresh runs from refreshCalendarIfStale through refreshCalendar and fetchCalendarRows
 * to parseCalendarPage, and the controller then receives, saves and announces the rows.
 */
#include "academics/ui/academic_calendar.h"

#include "core/errors/app_error.h"
#include "core/ui/date_format.h"
#include "platform/async/spawn.h"
#include "platform/html/html_document.h"
#include "platform/html/page_text.h"
#include "platform/html/page_worker.h"
#include "portal/ois_controller.h"
#include "zelvora/build_config.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace zv {
namespace {

const QStringList& chromeTags() {
    static const QStringList tags{QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("nav"),
                                  QStringLiteral("header"), QStringLiteral("footer")};
    return tags;
}

// Inside a script, style, nav, header or footer: left out of the page.
bool inChrome(const html::Element& element) {
    // The walk starts at the element itself, so a nav element counts as being inside one; it ends
    // when parent() yields an element that tests false.
    for (html::Element e = element; e; e = e.parent())
        if (chromeTags().contains(e.tag()))
            return true;
    return false;
}

QString cellText(const html::Element& element) {
    // Joining with a space keeps the words of neighbouring text nodes apart; the surplus blanks
    // this creates are then collapsed.
    return collapseWhitespace(element.textNodes(chromeTags()).join(QLatin1Char(' ')));
}

// A month word matched without regard to case the simple way: ASCII letters
// and Ç, Ğ, Ö, Ş, Ü fold; the dotted and dotless I letters do not.
QString foldedClass(QChar c) {
    static const QString pairs = QStringLiteral("ÇçĞğÖöŞşÜü");
    if (c.unicode() < 128 && c.isLetter())
        return QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper());
    const qsizetype at = pairs.indexOf(c);
    if (at >= 0) {
        // Each letter's two cases sit side by side, so rounding down to an even index finds the
        // pair: ğ at 3 gives 3 - 1 = 2 and the class [Ğğ].
        const qsizetype base = at - at % 2;
        return QStringLiteral("[%1%2]").arg(pairs.at(base), pairs.at(base + 1));
    }
    // A character outside both sets, such as ı, matches only itself.
    return QRegularExpression::escape(QString(c));
}

const QRegularExpression& writtenDatePattern() {
    // Built once, on the first call. Groups 1, 2 and 3 capture the day, the month name and the
    // year.
    static const QRegularExpression pattern = [] {
        QStringList alternatives;
        for (int m = 1; m <= 12; ++m) {
            QString folded;
            for (const QChar c : turkishMonthName(m))
                folded += foldedClass(c);
            alternatives.append(folded);
        }
        // In the regex engine \s covers just the ASCII blanks by default, so the no-break and
        // other Unicode spaces of web text are listed by hand.
        const QString space = QStringLiteral("[\\s\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
                                             "\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]+");
        return QRegularExpression(QStringLiteral("(\\d{1,2})") + space + QLatin1Char('(') +
                                  alternatives.join(QLatin1Char('|')) + QLatin1Char(')') + space +
                                  QStringLiteral("(\\d{4})"));
    }();
    return pattern;
}

int monthNumber(const QString& word) {
    // Both sides go through turkishLower, so the letter case of the matched word does not matter.
    // The result 0 means no month, and parseCalendarDates skips such a match.
    const QString key = turkishLower(word);
    for (int m = 1; m <= 12; ++m)
        if (turkishLower(turkishMonthName(m)) == key)
            return m;
    return 0;
}

QDate today(const QDateTime& now) {
    return now.date();
}

QString joined(const QStringList& row) {
    return row.join(QLatin1Char(' '));
}

} // namespace

QUrl calendarPageUrl() {
    return QUrl(QString::fromUtf8(build::calendarPageUrl));
}

QList<QStringList> parseCalendarPage(const QString& html) {
    const html::Document document = html::Document::parse(html);
    QList<QStringList> rows;
    for (const html::Element& tr : document.select(QStringLiteral("tr"))) {
        if (inChrome(tr))
            continue;
        QStringList cells;
        for (const html::Element& cell : tr.children()) {
            if (cell.tag() != QLatin1String("td") && cell.tag() != QLatin1String("th"))
                continue;
            const QString text = cellText(cell);
            // Dropping empty cells moves the later ones forward, so a cell's index in a row is not
            // its column in the table.
            if (!text.isEmpty())
                cells.append(text);
        }
        if (!cells.isEmpty())
            rows.append(cells);
    }
    // One non-empty table row is enough to stop here, even if no row holds a date.
    if (!rows.isEmpty())
        return rows;
    for (const html::Element& e : document.select(QStringLiteral("p, li, h3, h4"))) {
        if (inChrome(e))
            continue;
        const QString text = cellText(e);
        // Loose text counts only when it carries a valid date; otherwise plain prose would become
        // calendar rows. Such a row has a single cell.
        if (!text.isEmpty() && !parseCalendarDates(text).isEmpty())
            rows.append(QStringList{text});
    }
    return rows;
}

// The text is searched twice, so the result is neither in text order nor by date when both forms
// occur: "5 Şubat 2026 - 09.02.2026" gives 9 February first.
QList<QDate> parseCalendarDates(const QString& text) {
    QList<QDate> dates;
    static const QRegularExpression numeric(QStringLiteral("(\\d{1,2})[./](\\d{1,2})[./](\\d{4})"));
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // QDate takes year, month, day, hence the reversed groups. "31.02.2026" fits the pattern
        // but is no valid date, so it is dropped.
        const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (date.isValid())
            dates.append(date);
    }
    for (auto it = writtenDatePattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int month = monthNumber(m.captured(2));
        if (month == 0)
            continue;
        const QDate date(m.captured(3).toInt(), month, m.captured(1).toInt());
        if (date.isValid())
            dates.append(date);
    }
    return dates;
}

QList<CalendarEvent> calendarEvents(const QList<QStringList>& rows) {
    // The words are in lower case because they are matched against turkishLower output.
    static const QRegularExpression examWords(QStringLiteral("sınav|vize|final|bütünleme|mazeret"));
    // A match does not drop the event, it only clears isExam: a row on applying for a "mazeret"
    // exam ("başvuru") stays listed.
    static const QRegularExpression notExam(QStringLiteral("başvuru|itiraz|not giriş|ilan"));
    QList<CalendarEvent> events;
    for (const QStringList& row : rows) {
        const QString text = joined(row);
        const QString lower = turkishLower(text);
        if (!examWords.match(lower).hasMatch())
            continue;
        const QList<QDate> dates = parseCalendarDates(text);
        if (dates.isEmpty())
            continue;
        // The title comes from the cells without a date. When every cell has one, the whole row
        // text serves instead.
        QStringList undated;
        for (const QString& cell : row)
            if (parseCalendarDates(cell).isEmpty())
                undated.append(cell);
        QString title = undated.isEmpty() ? text : joined(undated);
        // Keeps the part before the first spaced slash: "Final Sınavları / Final Exams" becomes
        // "Final Sınavları". A date such as 5/2/2026 has no spaces around its slashes and is not
        // cut.
        const qsizetype slash = title.indexOf(QStringLiteral(" / "));
        if (slash >= 0)
            title = title.left(slash);
        events.append({dates.first(), collapseWhitespace(title), !notExam.match(lower).hasMatch()});
    }
    // The sort is stable so that events of the same day keep their order on the page.
    std::stable_sort(events.begin(), events.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.date < b.date; });
    return events;
}

QList<CalendarEvent> upcomingCalendarEvents(const QList<QStringList>& rows, const QDateTime& now) {
    QList<CalendarEvent> out;
    for (const CalendarEvent& e : calendarEvents(rows))
        if (e.date >= today(now))
            out.append(e);
    return out;
}

std::optional<CalendarRow> nextCalendarRow(const QList<QStringList>& rows, const QDateTime& now) {
    std::optional<CalendarRow> best;
    for (const QStringList& row : rows) {
        // Past dates are passed over one by one, so a running period counts by its end: 2.02.2026
        // - 13.02.2026 seen on 5 February gives 13 February.
        std::optional<QDate> earliest;
        for (const QDate& d : parseCalendarDates(joined(row)))
            if (d >= today(now) && (!earliest || d < *earliest))
                earliest = d;
        // The strict comparison leaves a tie with the row nearer the top of the page.
        if (earliest && (!best || *earliest < best->date))
            best = CalendarRow{*earliest, row};
    }
    return best;
}

bool calendarRowPast(const QStringList& row, const QDateTime& now) {
    const QList<QDate> dates = parseCalendarDates(joined(row));
    // std::all_of is true for an empty range, so without this check a row without dates would
    // count as past.
    if (dates.isEmpty())
        return false;
    return std::all_of(dates.begin(), dates.end(), [&](const QDate& d) { return d < today(now); });
}

QCoro::Task<QList<QStringList>> fetchCalendarRows(CalendarSource source) {
    OisTrustContext trust;
    if (source.trust)
        trust = co_await source.trust();
    else
        trust = co_await oisTrustContext();
    // Leaves the scheme and authority, which is what the client is given as its origin.
    QUrl origin = source.url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    OisHttpClient client(trust, origin, source.timeouts);
    OisResponse response;
    // The exception is held back so that the client is closed on both paths before the failure
    // travels on.
    std::exception_ptr failure;
    try {
        response = co_await client.get(source.url);
    } catch (...) {
        failure = std::current_exception();
    }
    client.close();
    if (failure)
        std::rethrow_exception(failure);
    if (response.status > 399)
        throw AppError(QStringLiteral("Akademik takvim alınamadı (HTTP %1).").arg(response.status));
    // A few MB hold any real calendar; more is cut before parsing.
    const QString text = QString::fromUtf8(response.body.left(kCalendarPageLimit));
    auto parseTask = html::onPageWorker(&parseCalendarPage, text);
    QList<QStringList> rows = co_await std::move(parseTask);
    co_return rows;
}

namespace {

QCoro::Task<std::optional<QList<QStringList>>> startFetch(OisController* controller, CalendarSource source) {
    // fetchCalendarRows takes its source by value, so the running task owns a copy and does not
    // depend on this lambda staying alive.
    return controller->runBusy([source] { return fetchCalendarRows(source); });
}

} // namespace

QCoro::Task<void> refreshCalendar(OisController* controller, CalendarSource source) {
    // The controller may be destroyed while the fetch is suspended; the raw pointer is not used
    // after the co_await.
    QPointer<OisController> self(controller);
    auto fetch = startFetch(controller, std::move(source));
    const std::optional<QList<QStringList>> rows = co_await std::move(fetch);
    if (!self || !rows)
        co_return;
    // The order matters: the rows are set before save() stores them and before notify() makes
    // listeners read them.
    self->setCalendar(*rows, self->now());
    self->save();
    self->notify();
}

bool calendarStale(const QList<QStringList>& rows, const std::optional<QDateTime>& fetchedAt,
                   const QDateTime& now) {
    // An empty row list is stale whatever its fetch time, so a page that gave no rows is asked for
    // again.
    if (rows.isEmpty() || !fetchedAt || !fetchedAt->isValid())
        return true;
    const qint64 elapsedMs = fetchedAt->msecsTo(now);
    if (elapsedMs < 0)
        return false; // a fetch time in the future counts as fresh
    // Whole days by integer division: 6 days and 23 hours gives 6 and is still fresh, exactly 7
    // days is stale.
    return elapsedMs / 86'400'000 >= 7;
}

void refreshCalendarIfStale(OisController* controller, CalendarSource source) {
    // Callers may pass a null controller; CalendarView::firstFrame relies on this.
    if (controller == nullptr || controller->busy())
        return;
    if (!calendarStale(controller->calendarRows(), controller->calendarAt(), controller->now()))
        return;
    spawn(refreshCalendar(controller, std::move(source)));
}

} // namespace zv
