/*
 * Feeds the planner page and the home screen's today card from three sources: the study store, the
 * portal's exams and the course list. A changed() from a source is passed on as this object's own
 * changed(), and the first slot on that signal rebuilds the keyed lists, so bindings that run
 * later read fresh rows. The button handlers write to the store and leave the rows alone; those
 * follow once the store signals its change. Dates are compared with m_now, which tick() refreshes,
 * so the handlers that build a plan call tick() before they gather their inputs.
 */
#include "ai/ui/study_planner_model.h"

#include "academics/course_store.h"
#include "ai/ai_scope.h"
#include "ai/ai_service.h"
#include "ai/study_store.h"
#include "ai/ui/ai_consent.h"
#include "core/ai/ai_chat.h"
#include "core/ui/date_format.h"
#include "core/ui/scopes.h"
#include "core/ui/snack_bar.h"
#include "platform/async/spawn.h"
#include "portal/ois_controller.h"

#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>

namespace zv {

namespace {

// These names must equal the keys taskRow() fills in; today's list and the per-day lists share
// them.
QStringList taskRoles() {
    return {QStringLiteral("id"), QStringLiteral("text"), QStringLiteral("subtitle"), QStringLiteral("done")};
}

// Minutes are shown from 1 up: course MAT101 with 45 minutes gives "MAT101 · 45 dk", with 0
// minutes just "MAT101".
QVariantMap taskRow(const StudyTask& task) {
    QString subtitle = task.course;
    if (task.minutes >= 1)
        subtitle += QStringLiteral(" · %1 dk").arg(task.minutes);
    return {{QStringLiteral("id"), task.itemId},
            {QStringLiteral("text"), task.text},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("done"), task.done}};
}

} // namespace

StudyPlannerModel::StudyPlannerModel(QObject* parent)
    : QObject(parent), m_exams({QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("dateLine"),
                                QStringLiteral("topicsLine"), QStringLiteral("userAdded")}),
      m_planDays({QStringLiteral("id"), QStringLiteral("header"), QStringLiteral("today"),
                  QStringLiteral("past"), QStringLiteral("exams"), QStringLiteral("tasks")}),
      m_todayTasks(taskRoles()), m_dayTasks(taskRoles(), this) {
    // Connected first, so the lists are current before any binding on
    // changed() reads the rest.
    connect(this, &StudyPlannerModel::changed, this, &StudyPlannerModel::refreshLists);
    // The clock and m_now are set before the timer starts, because tick() calls the one and
    // compares with the other.
    m_clock = [] { return QDateTime::currentDateTime(); };
    m_now = m_clock();
    m_tick.setInterval(60 * 1000);
    connect(&m_tick, &QTimer::timeout, this, &StudyPlannerModel::tick);
    m_tick.start();
}

// Replaces the sources as a set. The AI service is held as a plain pointer, unlike the other
// three, so it isn't cleared by itself and has to live as long as this model may use it.
void StudyPlannerModel::setServices(StudyStore* study, OisController* ois, CourseStore* courses, AiChat* ai) {
    // Old sources are disconnected before the pointers are overwritten. Otherwise a replaced store
    // would go on triggering rebuilds, and passing the same object twice would connect it twice.
    for (QObject* old : {static_cast<QObject*>(m_study.data()), static_cast<QObject*>(m_ois.data()),
                         static_cast<QObject*>(m_courses.data())}) {
        if (old)
            disconnect(old, nullptr, this, nullptr);
    }
    m_study = study;
    m_ois = ois;
    m_courses = courses;
    m_ai = ai;
    attach(study);
    attach(ois);
    attach(courses);
    // Sent once, after the last pointer is set, so the rebuild never sees a mix of old and new
    // sources.
    Q_EMIT changed();
}

// The string form of connect is needed because the source is only known as a QObject here. The
// signal is looked up at run time, so a source must declare changed() without arguments.
void StudyPlannerModel::attach(QObject* source) {
    if (source)
        connect(source, SIGNAL(changed()), this, SIGNAL(changed()));
}

void StudyPlannerModel::setClock(std::function<QDateTime()> clock) {
    m_clock = std::move(clock);
    tick();
}

// m_now moves on with each call, but changed() is sent only when the date differs: 10:00 to 10:01
// is silent, 23:59 to 00:00 rebuilds the lists.
void StudyPlannerModel::tick() {
    const QDateTime now = m_clock();
    const bool newDay = now.date() != m_now.date();
    m_now = now;
    if (newDay)
        Q_EMIT changed();
}

void StudyPlannerModel::componentComplete() {
    resolve();
}

// A study store set beforehand through setServices() wins; the scopes are then not searched.
void StudyPlannerModel::resolve() {
    if (m_study)
        return;
    auto* study = scopeFor<StudyStore>(this, scope_names::study);
    auto* ois = scopeFor<OisController>(this, scope_names::ois);
    auto* courses = scopeFor<CourseStore>(this, scope_names::course);
    AiChat* ai = nullptr;
    if (auto* holder = scopeFor<AiScopeHolder>(this, scope_names::ai))
        ai = holder->service();
    setServices(study, ois, courses, ai);
}

// Gathered anew on each call. A missing portal or store counts as having no exams, while the
// course store is handed on even when null.
PlanInputs StudyPlannerModel::inputs() const {
    const QList<PlannedExam> planned = m_ois ? m_ois->plannedExams() : QList<PlannedExam>();
    const QList<StudyExam> own = m_study ? m_study->exams() : QList<StudyExam>();
    return collectPlanInputs(planned, own, m_courses, m_now);
}

// The inputs are collected once, so the exam list and the day chips describe the same exams.
void StudyPlannerModel::refreshLists() {
    const PlanInputs in = inputs();
    m_exams.setRows(examRows(in));
    m_planDays.setRows(planDayRows(in));
    m_todayTasks.setRows(todayTaskRows());
}

QList<QVariantMap> StudyPlannerModel::examRows(const PlanInputs& in) const {
    QList<QVariantMap> rows;
    const QDate today = m_now.date();
    for (const StudyExam& e : in.exams) {
        QString title = e.code.isEmpty()   ? e.name
                        : e.name.isEmpty() ? e.code
                                           : e.code + QLatin1Char(' ') + e.name;
        // Counted in calendar days, not hours: at 23:00 an exam at 09:00 next morning is 1 day
        // away and reads "yarın"; 5 days reads "5 gün kaldı".
        const qint64 days = today.daysTo(e.date.date());
        const QString when = days == 0   ? QStringLiteral("bugün!")
                             : days == 1 ? QStringLiteral("yarın")
                                         : QStringLiteral("%1 gün kaldı").arg(days);
        const int topics = int(in.topics.value(e.code).size());
        // An own exam keeps its item id (removeExam takes it); the portal's
        // are copied afresh on every read, so their course and date name them.
        const QVariant id = e.userAdded ? QVariant(e.itemId)
                                        : QVariant(QStringLiteral("ois:") + examCourseKey(e) +
                                                   QLatin1Char('|') + e.date.toString(Qt::ISODate));
        rows.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("dateLine"), formatDateWithWeekday(e.date.date()) + QStringLiteral(" · ") + when},
            {QStringLiteral("topicsLine"),
             topics > 0
                 ? QStringLiteral("%1 konu ders notlarından").arg(topics)
                 : QStringLiteral("Ders notu yok (Derslerim'e PDF analizi ekleyince konular plana girer)")},
            {QStringLiteral("userAdded"), e.userAdded},
        });
    }
    return rows;
}

int StudyPlannerModel::dailyMinutes() const {
    return m_study ? m_study->dailyMinutes() : StudyStore::defaultDailyMinutes;
}

QVariantList StudyPlannerModel::budgetChoices() {
    QVariantList list;
    const QList<QPair<int, QString>> choices = {{60, QStringLiteral("1 sa")},
                                                {90, QStringLiteral("1,5 sa")},
                                                {120, QStringLiteral("2 sa")},
                                                {180, QStringLiteral("3 sa")},
                                                {240, QStringLiteral("4 sa")}};
    for (const auto& [minutes, label] : choices)
        list.append(QVariantMap{{QStringLiteral("minutes"), minutes}, {QStringLiteral("label"), label}});
    return list;
}

bool StudyPlannerModel::busy() const {
    return m_study && m_study->busy();
}
QString StudyPlannerModel::errorText() const {
    return m_study ? m_study->errorText() : QString();
}
bool StudyPlannerModel::hasPlan() const {
    return m_study && m_study->plan().has_value();
}
// hasPlan() is asked first, since the plan is an optional that may be read only when set.
bool StudyPlannerModel::planAi() const {
    return hasPlan() && m_study->plan()->ai;
}

int StudyPlannerModel::doneCount() const {
    if (!hasPlan())
        return 0;
    int n = 0;
    for (const StudyTask& t : m_study->plan()->tasks)
        n += t.done ? 1 : 0;
    return n;
}

int StudyPlannerModel::taskCount() const {
    return hasPlan() ? int(m_study->plan()->tasks.size()) : 0;
}

// Not const, as it also updates the per-day task models that the rows point to.
QList<QVariantMap> StudyPlannerModel::planDayRows(const PlanInputs& in) {
    QList<QVariantMap> days;
    QSet<QString> present;
    if (hasPlan()) {
        const StudyPlan& plan = *m_study->plan();
        const QDate today = m_now.date();
        for (const QDate& day : plan.days()) {
            const QString id = day.toString(Qt::ISODate);
            QStringList chips;
            for (const StudyExam& e : in.exams) {
                if (e.date.date() == day)
                    chips << examCourseKey(e) + QStringLiteral(" sınavı");
            }
            QList<QVariantMap> tasks;
            for (const StudyTask& t : plan.tasksOn(day))
                tasks.append(taskRow(t));
            // The day's ISO date is the key, so the same day asks for the same child model on the
            // next rebuild and only its tasks are set again.
            KeyedListModel* model = m_dayTasks.of(id);
            model->setRows(tasks);
            present.insert(id);
            days.append(QVariantMap{{QStringLiteral("id"), id},
                                    {QStringLiteral("header"), planDayHeader(day, m_now)},
                                    {QStringLiteral("today"), day == today},
                                    {QStringLiteral("past"), day < today},
                                    {QStringLiteral("exams"), chips},
                                    {QStringLiteral("tasks"), QVariant::fromValue<QObject*>(model)}});
        }
    }
    // Runs without a plan too; the set is then empty, so no day's model is kept.
    m_dayTasks.keepOnly(present);
    return days;
}

QList<QVariantMap> StudyPlannerModel::todayTaskRows() const {
    QList<QVariantMap> rows;
    if (!hasPlan())
        return rows;
    for (const StudyTask& t : m_study->plan()->tasksOn(m_now.date()))
        rows.append(taskRow(t));
    return rows;
}

QString StudyPlannerModel::todaySubtitle() const {
    if (!hasPlan())
        return {};
    const QList<StudyTask> today = m_study->plan()->tasksOn(m_now.date());
    int done = 0;
    for (const StudyTask& t : today)
        done += t.done ? 1 : 0;
    // The empty check matters: with no tasks 0 == 0 would hold and praise a day without work. Such
    // a day reads "0 / 0 görev tamam", and two done of three "2 / 3 görev tamam".
    if (!today.isEmpty() && done == today.size())
        return QStringLiteral("Hepsi tamam, helal olsun! 🎉");
    return QStringLiteral("%1 / %2 görev tamam").arg(done).arg(today.size());
}

void StudyPlannerModel::setDailyMinutes(int minutes) {
    if (m_study)
        m_study->setDailyMinutes(minutes);
}

void StudyPlannerModel::removeExam(quint64 itemId) {
    if (m_study)
        m_study->removeExamItem(itemId);
}

void StudyPlannerModel::toggleTask(quint64 itemId) {
    if (m_study)
        m_study->toggleTaskItem(itemId);
}

void StudyPlannerModel::clearPlan() {
    if (m_study)
        m_study->clearPlan();
}

void StudyPlannerModel::createSimplePlan() {
    // m_now can be about a minute old, so it is refreshed before the plan is built from it.
    tick();
    if (!m_study)
        return;
    const PlanInputs in = inputs();
    m_study->makeSimplePlan(in.exams, m_now, in.topics);
}

// Starts the task without waiting; its bool is dropped here, and success reaches the page through
// planReady().
void StudyPlannerModel::createAiPlan() {
    spawn(createAiPlanTask());
}

QCoro::Task<bool> StudyPlannerModel::createAiPlanTask() {
    // The page can be destroyed during either wait below, so self is checked after each before a
    // member is touched.
    QPointer<StudyPlannerModel> self(this);
    if (!m_study || !m_ai || m_study->busy())
        co_return false;
    bool consented = false;
    if (m_consent)
        consented = co_await m_consent();
    else
        consented = co_await ensureAiConsent(this);
    // The store is checked again because it may have gone while the consent step was open.
    if (!consented || !self || !m_study)
        co_return false;
    // Consent can take any length of time, so the clock and the inputs are read after it, not
    // before.
    tick();
    const PlanInputs in = inputs();
    QPointer<StudyStore> study = m_study;
    QPointer<SnackBar> snack;
    // Looked up before the long wait; a model that no QML engine created has no engine and simply
    // shows no message.
    if (QQmlEngine* engine = qmlEngine(this))
        snack = SnackBar::of(engine);
    const bool made = co_await study->makeAiPlan(*m_ai, in.exams, m_now, in.topics);
    // If the page has gone, the store's result is still returned, but no message or signal
    // follows.
    if (!made || !self)
        co_return made;
    if (snack)
        snack->show(QStringLiteral("Planın hazır! Kolay gelsin."));
    Q_EMIT planReady();
    co_return true;
}

QVariantList StudyPlannerModel::courseOptions(const QString& filter) const {
    QVariantList out;
    if (!m_courses)
        return out;
    const QList<CourseEntry> entries = courseEntries(*m_courses, m_ois ? m_ois->schedule() : std::nullopt);
    // Trimmed and lower-cased like the label it is compared with, so " mat " finds "MAT101
    // Analiz". An empty filter lets each course through.
    const QString needle = filter.trimmed().toLower();
    for (const CourseEntry& e : entries) {
        const QString shown = e.code + QLatin1Char(' ') + e.name;
        if (!needle.isEmpty() && !shown.toLower().contains(needle))
            continue;
        out.append(QVariantMap{{QStringLiteral("code"), e.code}, {QStringLiteral("label"), shown}});
    }
    return out;
}

// Tries three readings in order: a listed course, a hand-typed code, then a plain name. The dialog
// gives only a day, so the time is midnight.
StudyExam StudyPlannerModel::examFor(const QString& text, const QDate& date) const {
    const QString t = text.trimmed();
    StudyExam exam;
    exam.date = QDateTime(date, QTime(0, 0));
    exam.userAdded = true;
    if (m_courses) {
        const QList<CourseEntry> entries =
            courseEntries(*m_courses, m_ois ? m_ois->schedule() : std::nullopt);
        for (const CourseEntry& e : entries) {
            // Either the whole label as courseOptions() offers it, case included, or the code
            // alone in any case: "mat101" finds MAT101.
            if (e.code + QLatin1Char(' ') + e.name == t || e.code == t.toUpper()) {
                exam.code = e.code;
                exam.name = e.name;
                return exam;
            }
        }
    }
    // A course code typed by hand: two to four letters, an optional blank
    // (any of the wide class), three ASCII digits.
    static const QRegularExpression code(
        QStringLiteral("^[A-Za-zÇĞİÖŞÜçğıöşü]{2,4}[\\t\\n\\v\\f\\r "
                       "\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
                       "\\x{205F}\\x{3000}\\x{FEFF}]?[0-9]{3}$"));
    // Reached when no listed course fits. "mat 101" passes and becomes MAT101 with an empty name;
    // "mat 1011" has four digits and stays a name.
    if (code.match(t).hasMatch()) {
        QString compact;
        for (QChar c : t) {
            // U+FEFF is tested separately because Qt doesn't class it as a space, though the
            // pattern accepts it as the blank.
            if (!c.isSpace() && c != QChar(0xFEFF))
                compact += c;
        }
        exam.code = turkishUpperCase(compact);
        return exam;
    }
    exam.name = t;
    return exam;
}

// Blank text or an invalid date is dropped silently; examFor() doesn't check for either.
void StudyPlannerModel::addExam(const QString& text, const QDate& date) {
    if (!m_study || text.trimmed().isEmpty() || !date.isValid())
        return;
    m_study->addExam(examFor(text, date));
}

QString StudyPlannerModel::formatDay(const QDate& day) const {
    return formatDateWithWeekday(day);
}

} // namespace zv
