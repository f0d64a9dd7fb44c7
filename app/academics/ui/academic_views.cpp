/*
 * Turns the portal controller's state into the texts, lists and maps that the timetable, exam
 * results and calendar screens bind to. No result is cached: getters read the controller and now()
 * afresh, and the shared changed signal makes the bindings ask again. The controller is held
 * weakly and may vanish, so getters also have an answer for a missing one. The refresh methods
 * start coroutines on the controller, whose own changed signal brings the new data back through
 * PortalView.
 */
#include "academics/ui/academic_views.h"

#include "academics/ui/timetable.h"
#include "core/ui/date_format.h"
#include "platform/async/spawn.h"
#include "portal/ois_controller.h"

#include <QDesktopServices>

namespace zv {

QObject* PortalView::controllerObject() const {
    return m_controller.data();
}

void PortalView::setController(QObject* controller) {
    // An object of another type casts to null, so assigning one clears the controller.
    auto* ois = qobject_cast<OisController*>(controller);
    if (ois == m_controller)
        return;
    // The old link must go first, or a replaced controller would keep triggering rebuilds of this
    // view.
    QObject::disconnect(m_connection);
    m_controller = ois;
    if (ois != nullptr)
        m_connection = connect(ois, &OisController::changed, this, &PortalView::changed);
    Q_EMIT changed();
}

QDateTime PortalView::now() const {
    // A valid fixed time wins over the injected clock, and that clock over the system time.
    if (m_now.isValid())
        return m_now;
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void PortalView::setNow(const QDateTime& now) {
    // There is no comparison with the old value: each assignment announces a change, so setting
    // the same time again still rebuilds.
    m_now = now;
    Q_EMIT changed();
}

void PortalView::setClock(std::function<QDateTime()> clock) {
    m_clock = std::move(clock);
    Q_EMIT changed();
}

bool PortalView::busy() const {
    return m_controller && m_controller->busy();
}

// ---- timetable

namespace {

// A missing controller and a missing schedule both give an empty list, which spares the callers
// their own null checks.
QList<OisSlot> slotsOf(const OisController* c) {
    return c && c->schedule() ? c->schedule()->slots : QList<OisSlot>();
}

} // namespace

QString TimetableView::subtitle() const {
    return lastSyncText(controller() ? controller()->syncedAt() : std::nullopt);
}

bool TimetableView::hasSlots() const {
    return !slotsOf(controller()).isEmpty();
}

QVariantMap TimetableView::nextClassMap() const {
    // The time is read once so that the search, the "current" flag and the detail text agree;
    // separate reads could fall on either side of a class ending.
    const QDateTime at = now();
    const std::optional<NextClass> next = nextClass(slotsOf(controller()), at);
    if (!next)
        return {};
    const bool current = next->currentAt(at);
    // A slot without a name shows its code as the course.
    return {
        {QStringLiteral("current"), current},
        {QStringLiteral("title"), current ? QStringLiteral("Şu anki ders") : QStringLiteral("Sıradaki ders")},
        {QStringLiteral("course"), next->slot.name.isEmpty() ? next->slot.code : next->slot.name},
        {QStringLiteral("detail"), nextClassDetail(*next, at)}};
}

int TimetableView::dayCount() const {
    return weekDayCount(slotsOf(controller()));
}

int TimetableView::todayIndex() const {
    // Qt counts Monday as 1 and Sunday as 7, so this gives 0 to 6. It can lie beyond dayCount(),
    // and then no entry of days() is marked as today.
    return now().date().dayOfWeek() - 1;
}

QVariantList TimetableView::days() const {
    const QList<OisSlot> slots = slotsOf(controller());
    const int count = weekDayCount(slots);
    const int today = todayIndex();
    QVariantList out;
    for (int j = 0; j < count; ++j) {
        // Any date of that weekday: 2024-01-01 was a Monday.
        QVariantList items;
        // The day j selects the weekday by date: j = 2 gives 3 January 2024, a Wednesday.
        for (const OisSlot& s : slotsOfDay(slots, QDate(2024, 1, 1).addDays(j))) {
            items.append(
                QVariantMap{{QStringLiteral("time"), s.time},
                            {QStringLiteral("title"), s.name.isEmpty() ? s.code : s.name},
                            {QStringLiteral("detail"),
                             s.place.isEmpty() ? s.code : s.code + QStringLiteral(" · ") + s.place}});
        }
        // at(j) requires an index inside the list, so weekDayCount must not exceed the number of
        // day names.
        out.append(QVariantMap{{QStringLiteral("name"), displayDayNames().at(j)},
                               {QStringLiteral("today"), j == today},
                               {QStringLiteral("slots"), items}});
    }
    return out;
}

QVariantList TimetableView::courses() const {
    QVariantList out;
    if (!controller() || !controller()->schedule())
        return out;
    for (const OisCourse& c : controller()->schedule()->courses) {
        // Only the parts the portal gave: no dangling separator.
        QStringList parts;
        if (!c.code.trimmed().isEmpty())
            parts.append(c.code.trimmed());
        if (!c.credit.trimmed().isEmpty())
            parts.append(c.credit.trimmed() + QStringLiteral(" kredi"));
        if (!c.section.trimmed().isEmpty())
            parts.append(QStringLiteral("Şube ") + c.section.trimmed());
        if (!c.teacher.trimmed().isEmpty())
            parts.append(c.teacher.trimmed());
        // The badge and its tooltip share one test, so a "?" always comes with the text that the
        // credit is unknown.
        out.append(
            QVariantMap{{QStringLiteral("badge"), c.credit.isEmpty() ? QStringLiteral("?") : c.credit},
                        {QStringLiteral("tooltip"),
                         c.credit.isEmpty() ? QStringLiteral("Kredi bilinmiyor") : QStringLiteral("Kredi")},
                        {QStringLiteral("title"), c.name},
                        {QStringLiteral("subtitle"), parts.join(QStringLiteral(" · "))}});
    }
    return out;
}

QString TimetableView::advisor() const {
    return controller() && controller()->schedule() ? controller()->schedule()->advisor : QString();
}

// ---- exam results

QString examRowText(const QStringList& cells) {
    QStringList parts;
    for (const QString& c : cells)
        if (!c.isEmpty())
            parts.append(c);
    return parts.join(QStringLiteral("   ·   "));
}

QString ExamResultsView::subtitle() const {
    const QString sync = lastSyncText(controller() ? controller()->syncedAt() : std::nullopt);
    // Without exams there is no count to show, which also avoids a "0/0" in front of the sync
    // text.
    if (!controller() || controller()->exams().isEmpty())
        return sync;
    int announced = 0;
    // A course counts as announced as soon as it has one entry: three courses, two of them with
    // entries, give "2/3 ders açıklandı". The sync text is appended after the arg() calls, so its
    // content is never taken for a placeholder.
    for (const OisExamResult& r : controller()->exams())
        announced += r.entries.isEmpty() ? 0 : 1;
    return QStringLiteral("%1/%2 ders açıklandı · ").arg(announced).arg(controller()->exams().size()) + sync;
}

QVariantList ExamResultsView::results() const {
    QVariantList out;
    if (!controller())
        return out;
    // Courses without entries stay in the list, with announced false and no rows.
    for (const OisExamResult& r : controller()->exams()) {
        QStringList rows;
        for (const QStringList& row : r.entries)
            rows.append(examRowText(row));
        out.append(QVariantMap{{QStringLiteral("code"), r.code},
                               {QStringLiteral("name"), r.name},
                               {QStringLiteral("announced"), !r.entries.isEmpty()},
                               {QStringLiteral("rows"), rows}});
    }
    return out;
}

QString ExamResultsView::firstCard() const {
    if (!controller())
        return {};
    // The planned exams take precedence; calendar dates are looked at only when there are none. An
    // empty string means that neither has anything to show.
    if (!controller()->plannedExams().isEmpty())
        return QStringLiteral("schedule");
    if (!upcomingCalendarEvents(controller()->calendarRows(), now()).isEmpty())
        return QStringLiteral("calendar");
    return {};
}

QString ExamResultsView::scheduleTitle() const {
    if (controller() && controller()->examSolution())
        return controller()->examSolution()->name;
    return QStringLiteral("Sınav programım");
}

bool ExamResultsView::draft() const {
    // Without an exam solution the answer is false, so the fallback title of scheduleTitle() never
    // appears as a draft.
    return controller() && controller()->examSolution() && !controller()->examSolution()->published;
}

QVariantList ExamResultsView::plannedExams() const {
    QVariantList out;
    if (!controller())
        return out;
    const QDateTime at = now();
    for (const PlannedExam& e : controller()->plannedExams()) {
        // The minutes are widened before the multiplication, so the seconds are computed in 64
        // bits. An exam at 10:00 with 90 minutes adds 5400 seconds and ends at 11:30.
        const QDateTime end = e.start.addSecs(qint64(e.minutes) * 60);
        // Judged by the end, not the start: a running exam is not past, nor is one that ends at
        // this very moment.
        const bool past = end < at;
        QStringList where;
        if (!e.room.isEmpty())
            where.append(QStringLiteral("Derslik: ") + e.room);
        if (!e.building.isEmpty())
            where.append(e.building);
        // value() is used for the day name because an invalid start has weekday 0, and index -1
        // then yields an empty string. A past exam gets no relative text.
        out.append(
            QVariantMap{{QStringLiteral("day"), QString::number(e.start.date().day())},
                        {QStringLiteral("title"), e.name + QStringLiteral(" (") + e.code + QLatin1Char(')')},
                        {QStringLiteral("when"), formatDate(e.start) + QStringLiteral(", ") +
                                                     displayDayNames().value(e.start.date().dayOfWeek() - 1) +
                                                     QStringLiteral(" · ") + formatClockTime(e.start) +
                                                     QStringLiteral("–") + formatClockTime(end)},
                        {QStringLiteral("where"), where.join(QStringLiteral(" · "))},
                        {QStringLiteral("relative"), past ? QString() : relativeDayText(e.start, at)},
                        {QStringLiteral("past"), past}});
    }
    return out;
}

QVariantList ExamResultsView::upcomingDates() const {
    QVariantList out;
    if (!controller())
        return out;
    const QDateTime at = now();
    for (const CalendarEvent& e : upcomingCalendarEvents(controller()->calendarRows(), at)) {
        // The events arrive sorted by date, so stopping at six keeps the nearest ones.
        if (out.size() == 6)
            break;
        // An event has only a date; midnight is added because relativeDayText is given a date with
        // a time.
        out.append(
            QVariantMap{{QStringLiteral("title"), e.title},
                        {QStringLiteral("when"), formatDate(e.date) + QStringLiteral(", ") +
                                                     displayDayNames().value(e.date.dayOfWeek() - 1)},
                        {QStringLiteral("relative"), relativeDayText(QDateTime(e.date, QTime(0, 0)), at)},
                        {QStringLiteral("exam"), e.isExam}});
    }
    return out;
}

namespace {

// The parameters are weak pointers and a copied source because the page may close and the
// controller may go away while the plan is awaited.
QCoro::Task<void> examPlanThenCalendar(QPointer<ExamResultsView> view, QPointer<OisController> ois,
                                       CalendarSource source) {
    if (!ois)
        co_return;
    // The calendar comes second on purpose: refreshCalendarIfStale does nothing while the
    // controller is busy, so it is called once the plan's refresh has ended.
    co_await ois->refreshExamPlan(false);
    // Both pointers are tested again, since either object may have been destroyed during the wait.
    // If the page is gone, the calendar is not fetched.
    if (view && ois)
        refreshCalendarIfStale(ois, std::move(source));
}

} // namespace

void ExamResultsView::firstFrame() {
    spawn(examPlanThenCalendar(QPointer<ExamResultsView>(this), QPointer<OisController>(controller()),
                               calendarSource));
}

void ExamResultsView::refreshExamPlan() {
    // Passes true where firstFrame() passes false, and leaves the calendar alone.
    if (controller())
        spawn(controller()->refreshExamPlan(true));
}

// ---- calendar

QString CalendarView::subtitle() const {
    // The missing fetch time decides, not missing rows: the "being fetched" text stays until a
    // first fetch has succeeded.
    if (!controller() || !controller()->calendarAt())
        return QStringLiteral("Okulun sitesinden alınıyor…");
    return QStringLiteral("Güncellendi: ") + formatDate(*controller()->calendarAt());
}

QString CalendarView::errorText() const {
    return controller() ? controller()->errorText() : QString();
}

bool CalendarView::hasRows() const {
    return controller() && !controller()->calendarRows().isEmpty();
}

QVariantMap CalendarView::next() const {
    if (!controller())
        return {};
    // The date shown is the row's earliest one from today on, which can be the end of a period
    // that has already begun.
    const std::optional<CalendarRow> row = nextCalendarRow(controller()->calendarRows(), now());
    if (!row)
        return {};
    return {{QStringLiteral("title"), row->cells.join(QStringLiteral(" · "))},
            {QStringLiteral("subtitle"), QStringLiteral("Sıradaki: ") + formatDateWithWeekday(row->date)}};
}

QVariantList CalendarView::rows() const {
    QVariantList out;
    if (!controller())
        return out;
    // One moment serves all rows, so a list built around midnight is not judged by two different
    // days.
    const QDateTime at = now();
    for (const QStringList& row : controller()->calendarRows())
        out.append(QVariantMap{{QStringLiteral("text"), row.join(QStringLiteral("   ·   "))},
                               {QStringLiteral("past"), calendarRowPast(row, at)}});
    return out;
}

void CalendarView::firstFrame() {
    refreshCalendarIfStale(controller(), calendarSource);
}

void CalendarView::refresh() {
    // Unlike firstFrame() this ignores the age of the rows; only a busy controller holds it back.
    if (controller() && !controller()->busy())
        spawn(refreshCalendar(controller(), calendarSource));
}

void CalendarView::openSite() {
    // An address with another scheme or without a host is ignored, without a message.
    const QUrl url = calendarSource.url;
    // Only the configured https address leaves the application.
    if (url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        QDesktopServices::openUrl(url);
}

} // namespace zv
