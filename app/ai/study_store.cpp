/*
 * Keeps exams, daily minutes and an optional plan in memory, mirrors them into two list models and
 * stores them as one JSON text. The constructor loads the record and then fills the models; later
 * changes to the stored members end in save(), which refreshes the models, signals and starts an
 * asynchronous write. A record that fails to load is remembered in m_unreadableText, and while
 * that is set, writes go through a coroutine that copies the old text aside first. Item ids link
 * model rows to exams and tasks but are not part of the record, so a reload hands out new ones.
 */
#include "ai/study_store.h"

#include "platform/async/spawn.h"
#include "platform/json/iso_date_time.h"
#include "platform/json/json_read.h"
#include "platform/json/json_writer.h"
#include "platform/prefs/record_copy.h"

#include <QJsonArray>

#include <atomic>
#include <cmath>

namespace zv {

// The counter starts at 1, so 0 is not handed out as an id. Being atomic, it gives distinct ids
// even when items are created on several threads.
quint64 nextStudyItemId() {
    static std::atomic<quint64> next{1};
    return next++;
}

QList<QDate> StudyPlan::days() const {
    QList<QDate> days;
    for (const auto& task : tasks) {
        if (!days.contains(task.day))
            days.append(task.day);
    }
    // Tasks may be stored in any day order, so first appearance says nothing about the date;
    // callers get ascending days only through this sort.
    std::sort(days.begin(), days.end());
    return days;
}

QList<StudyTask> StudyPlan::tasksOn(const QDate& day) const {
    QList<StudyTask> out;
    for (const auto& task : tasks) {
        if (task.day == day)
            out.append(task);
    }
    return out;
}

namespace {

// Stands in for a missing or unparsable date, so that one bad date does not make the whole record
// fail to load.
QDateTime fallbackDate() {
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
}

QDateTime readDate(const QJsonObject& json, const QString& key) {
    const auto text = optionalString(json, key);
    if (!text)
        return fallbackDate();
    return parseIsoDateTime(*text).value_or(fallbackDate());
}

// Clamps before the cast, because converting a double outside the int range is undefined in C++.
// 90.9 becomes 90, and 1e12 becomes INT_MAX.
int truncatedInt(double value) {
    return int(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

StudyExam readExam(const QJsonObject& json) {
    StudyExam exam;
    exam.code = optionalString(json, QStringLiteral("code")).value_or(QString());
    exam.name = optionalString(json, QStringLiteral("name")).value_or(QString());
    exam.date = readDate(json, QStringLiteral("date"));
    // recordText() does not write this flag: whatever is in the record was added by the user.
    exam.userAdded = true;
    return exam;
}

StudyTask readTask(const QJsonObject& json) {
    StudyTask task;
    task.day = readDate(json, QStringLiteral("day")).date();
    task.course = optionalString(json, QStringLiteral("course")).value_or(QString());
    task.text = optionalString(json, QStringLiteral("text")).value_or(QString());
    task.minutes = truncatedInt(optionalNumber(json, QStringLiteral("minutes")).value_or(0));
    // Only the JSON literal true counts; a missing key, the number 1 or the string "true" reads as
    // not done.
    task.done = json.value(QStringLiteral("done")) == QJsonValue(true);
    return task;
}

StudyPlan readPlan(const QJsonObject& json) {
    StudyPlan plan;
    plan.createdAt = readDate(json, QStringLiteral("createdAt"));
    plan.ai = json.value(QStringLiteral("ai")) == QJsonValue(true);
    if (const auto tasks = optionalArray(json, QStringLiteral("tasks"))) {
        for (const QJsonValue& element : *tasks)
            plan.tasks.append(readTask(elementObject(element, QStringLiteral("tasks"))));
    }
    return plan;
}

} // namespace

StudyStore::StudyStore(PreferencesStore* preferences, QObject* parent)
    : QObject(parent), m_preferences(preferences),
      m_examsModel({QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("name"),
                    QStringLiteral("date"), QStringLiteral("userAdded")}),
      m_tasksModel({QStringLiteral("id"), QStringLiteral("day"), QStringLiteral("course"),
                    QStringLiteral("text"), QStringLiteral("minutes"), QStringLiteral("done")}) {
    // load() leaves the models alone, so they have to be filled after it. The keys listed above
    // must match those refreshModels() puts into its rows.
    load();
    refreshModels();
}

void StudyStore::load() {
    if (!m_preferences)
        return;
    const auto text = m_preferences->getString(recordKey);
    if (!text)
        return;
    try {
        const QJsonValue json = parseJsonText(*text);
        if (!json.isObject())
            throw FormatException(QStringLiteral("Çalışma kaydı bir nesne değil."));
        const QJsonObject record = json.toObject();
        // Collected in a local list first: if one element throws, m_exams stays empty rather than
        // half filled. The same holds for the plan below, which is assigned only once readPlan()
        // has returned.
        QList<StudyExam> exams;
        for (const QJsonValue& element :
             optionalArray(record, QStringLiteral("exams")).value_or(QJsonArray()))
            exams.append(readExam(elementObject(element, QStringLiteral("exams"))));
        m_exams = exams;
        if (const auto plan = optionalObject(record, QStringLiteral("plan")))
            m_plan = readPlan(*plan);
        m_dailyMinutes = truncatedInt(
            optionalNumber(record, QStringLiteral("dailyMinutes")).value_or(defaultDailyMinutes));
    } catch (const std::exception&) {
        // What was read before the fault stays; the rest keeps its start value.
        // The stored text is kept aside before the next save replaces it.
        m_unreadableText = *text;
    }
}

// Writes the keys that load() reads back, so a key changed here must change there too. Without a
// plan the "plan" key is still written, holding a default-constructed value.
QString StudyStore::recordText() const {
    OrderedJson exams = OrderedJson::array();
    for (const auto& exam : m_exams) {
        OrderedJson json = OrderedJson::object();
        json.insert(QStringLiteral("code"), exam.code);
        json.insert(QStringLiteral("name"), exam.name);
        json.insert(QStringLiteral("date"), formatIsoLocal(exam.date));
        exams.append(std::move(json));
    }
    OrderedJson plan;
    if (m_plan) {
        OrderedJson tasks = OrderedJson::array();
        for (const auto& task : m_plan->tasks) {
            OrderedJson json = OrderedJson::object();
            json.insert(QStringLiteral("day"), formatIsoDay(task.day));
            json.insert(QStringLiteral("course"), task.course);
            json.insert(QStringLiteral("text"), task.text);
            json.insert(QStringLiteral("minutes"), task.minutes);
            json.insert(QStringLiteral("done"), task.done);
            tasks.append(std::move(json));
        }
        plan = OrderedJson::object();
        plan.insert(QStringLiteral("createdAt"), formatIsoLocal(m_plan->createdAt));
        plan.insert(QStringLiteral("ai"), m_plan->ai);
        plan.insert(QStringLiteral("tasks"), std::move(tasks));
    }
    OrderedJson record = OrderedJson::object();
    record.insert(QStringLiteral("exams"), std::move(exams));
    record.insert(QStringLiteral("plan"), std::move(plan));
    record.insert(QStringLiteral("dailyMinutes"), m_dailyMinutes);
    return record.toText();
}

void StudyStore::save() {
    // The models are refreshed before the signal, so a listener reacting to changed() already
    // finds rows that match the members. Both steps also run when there is no preferences store.
    refreshModels();
    Q_EMIT changed();
    if (!m_preferences)
        return;
    if (m_unreadableText) {
        spawn(saveOverUnreadable(), {}, QStringLiteral("Kayıt yazılamadı: ") + recordKey);
        return;
    }
    // The text is built here, before the write is spawned, so it holds the state at the time of
    // this call.
    spawn(m_preferences->setString(recordKey, recordText()), {},
          QStringLiteral("Kayıt yazılamadı: ") + recordKey);
}

QCoro::Task<void> StudyStore::saveOverUnreadable() {
    // The record about to be replaced could not be read: it is replaced only once
    // its copy is stored.
    QPointer<StudyStore> self(this);
    // A local copy, because another run of this coroutine may reset the member while this one is
    // suspended.
    const QString copy = *m_unreadableText;
    // Builds the text when called, not now, so changes made while the copy is being stored are
    // part of what gets written. It yields nothing once the store is gone.
    const std::function<std::optional<QString>()> current = [self] {
        return self ? std::optional<QString>(self->recordText()) : std::nullopt;
    };
    auto replacing = replaceAfterCopy(preferencesWrite(m_preferences), recordKey, copy, current);
    const bool copied = co_await std::move(replacing);
    if (!self)
        co_return;
    // From here on save() writes directly. The comparison makes sure that only the text that was
    // really copied is dropped.
    if (copied && m_unreadableText == copy)
        m_unreadableText.reset();
    // m_unreadableText stays set, so the next save() tries the copy again. setError() does not
    // signal by itself, hence the explicit changed().
    if (!copied) {
        setError(unsavedOverUnreadableText);
        Q_EMIT changed();
    }
}

void StudyStore::addExam(const StudyExam& exam) {
    QList<StudyExam> exams = m_exams;
    exams.append(exam);
    m_exams = std::move(exams);
    save();
}

void StudyStore::removeExam(const StudyExam& exam) {
    // Works on a copy because exam may refer to an element of m_exams, as it does when called from
    // removeExamItem(). The old list keeps that element alive while the ids are compared.
    QList<StudyExam> exams = m_exams;
    exams.removeIf([&](const StudyExam& e) { return e.itemId == exam.itemId; });
    m_exams = std::move(exams);
    save();
}

void StudyStore::setDailyMinutes(int minutes) {
    m_dailyMinutes = minutes;
    save();
}

void StudyStore::clearPlan() {
    m_plan.reset();
    save();
}

void StudyStore::toggleTask(const StudyTask& task) {
    if (!m_plan)
        return;
    // As in removeExam(), task may live inside m_plan, so the copy is edited and only then
    // replaces the plan. Copies keep their ids, so rows stay addressable.
    StudyPlan plan = *m_plan;
    for (auto& t : plan.tasks) {
        if (t.itemId == task.itemId)
            t.done = !t.done;
    }
    m_plan = std::move(plan);
    save();
}

void StudyStore::setPlan(StudyPlan plan) {
    m_plan = std::move(plan);
    save();
}

// Busy is not part of the record, so this signals without saving. The signal also makes bindings
// re-read an error set just before.
void StudyStore::setBusy(bool busy) {
    m_busy = busy;
    Q_EMIT changed();
}

void StudyStore::addExamItem(const QString& code, const QString& name, const QDate& date) {
    StudyExam exam;
    exam.code = code;
    exam.name = name;
    exam.date = QDateTime(date, QTime(0, 0), Qt::LocalTime);
    addExam(exam);
}

void StudyStore::removeExamItem(quint64 itemId) {
    for (const auto& exam : m_exams) {
        if (exam.itemId == itemId) {
            removeExam(exam);
            // Return at once: the call has replaced the list this loop walks, and exam no longer
            // refers to a live element.
            return;
        }
    }
}

void StudyStore::toggleTaskItem(quint64 itemId) {
    if (!m_plan)
        return;
    for (const auto& task : m_plan->tasks) {
        if (task.itemId == itemId) {
            toggleTask(task);
            return;
        }
    }
}

void StudyStore::refreshModels() {
    QList<QVariantMap> exams;
    for (const auto& exam : m_exams) {
        exams.append({{QStringLiteral("id"), exam.itemId},
                      {QStringLiteral("code"), exam.code},
                      {QStringLiteral("name"), exam.name},
                      {QStringLiteral("date"), exam.date},
                      {QStringLiteral("userAdded"), exam.userAdded}});
    }
    m_examsModel.setRows(exams);
    // Without a plan the list stays empty, which clears the rows of a plan that was just removed.
    QList<QVariantMap> tasks;
    if (m_plan) {
        for (const auto& task : m_plan->tasks) {
            tasks.append({{QStringLiteral("id"), task.itemId},
                          {QStringLiteral("day"), task.day},
                          {QStringLiteral("course"), task.course},
                          {QStringLiteral("text"), task.text},
                          {QStringLiteral("minutes"), task.minutes},
                          {QStringLiteral("done"), task.done}});
        }
    }
    m_tasksModel.setRows(tasks);
}

} // namespace zv
