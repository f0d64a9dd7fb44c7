/*
 * Turns the user's actions into runs against the portal client and the exam plan client, and keeps
 * the results in members that are written to a SecureBox as one JSON record. A run sets the busy
 * flag, awaits its network step and ends in endBusy(), which records an error and emits changed().
 * Steps can outlive a disconnect or the controller itself, so after an await they test a QPointer
 * and compare m_generation with the value they started with before they store anything. encode()
 * writes the record by hand to keep the key order, and loadFromBox() with restore() read it back.
 * Since QJsonObject sorts its keys, a small scanner recovers the order of the schedule's info
 * labels from the raw text.
 */
#include "portal/ois_controller.h"

#include "platform/base/debug_line.h"
#include "storage/secure_box.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace zv {

namespace {

// The default clock behind m_now. It is a plain function so that its address can be stored there.
QDateTime localNow() {
    return QDateTime::currentDateTime();
}

// Functor operations: no capturing lambdas inside coroutine bodies (GCC 12).
struct SyncOp {
    // A raw pointer: the functor does not keep the controller alive, so the step it starts has to
    // guard itself after each await, as syncStep() does with a QPointer.
    OisController* controller;
    QCoro::Task<bool> (OisController::*step)();
    QCoro::Task<bool> operator()() const { return (controller->*step)(); }
};
struct SubmitOp {
    OisClient* client;
    // Copies, because the login coroutine may run on after the caller's own strings are gone.
    QString number, password, word;
    QCoro::Task<std::optional<QString>> operator()() const {
        return client->submitLogin(number, password, word);
    }
};
struct ExamStepOp {
    OisController* controller;
    QCoro::Task<bool> (OisController::*step)(QString);
    QString number;
    QCoro::Task<bool> operator()() const { return (controller->*step)(number); }
};
struct MessagesOp {
    OisClient* client;
    QCoro::Task<QList<OisMessage>> operator()() const { return client->fetchMessages(); }
};
struct MessageOp {
    OisClient* client;
    qint64 id;
    QCoro::Task<OisMessageDetail> operator()() const { return client->fetchMessage(id); }
};
struct BytesOp {
    OisClient* client;
    QString url;
    QCoro::Task<QByteArray> operator()() const { return client->fetchBytes(url); }
};

// Takes the task by value so that this coroutine's frame owns it until it ends. An exception from
// the task still reaches whoever awaits the result.
template <typename T> QCoro::Task<void> ignoreResult(QCoro::Task<T> task) {
    co_await std::move(task);
}

// disconnect() starts this and does not wait for it, so nobody is there to receive an exception: a
// failure ends in a debug line. The key is taken by value because the caller has returned by the
// time the removal finishes.
QCoro::Task<void> removeRecord(QPointer<SecureBox> box, QString key) {
    if (!box)
        co_return;
    std::optional<QString> failure;
    try {
        co_await box->remove(key);
    } catch (const std::exception& e) {
        failure = errorTypeName(e);
    }
    if (failure)
        debugLine(QStringLiteral("OİS kaydı silinemedi: ") + key + QStringLiteral(" (") + *failure +
                  QStringLiteral(")"));
}

// ----- the record's own writer: fixed key order, plain integers -----

QString jsonString(const QString& text) {
    // QJsonDocument holds an array or an object at the top level, not a bare string. The text is
    // therefore wrapped in an array and the two brackets are cut off again: a"b becomes ["a\"b"]
    // and then "a\"b", quotes included.
    const QByteArray wrapped = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// An unset or invalid time becomes the bare word null, so callers pass the result to raw(), not to
// text(), which would quote it a second time.
QString dateTimeText(const std::optional<QDateTime>& dt) {
    if (!dt || !dt->isValid())
        return QStringLiteral("null");
    // The text carries no UTC offset, for example 2025-03-01T09:05:00.000, and reads back as local
    // time. That is why the value is converted to local time first.
    return jsonString(dt->toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")));
}

// Builds an object with its keys in the order of the calls, which QJsonObject cannot do because it
// sorts them. Repeated keys are not detected.
class ObjectWriter {
public:
    // The value goes in as it is, so it must already be valid JSON: a number, null, true, or the
    // output of another writer.
    ObjectWriter& raw(const QString& key, const QString& value) {
        m_parts.append(jsonString(key) + u':' + value);
        return *this;
    }
    ObjectWriter& text(const QString& key, const QString& value) { return raw(key, jsonString(value)); }
    QString done() const { return u'{' + m_parts.join(u',') + u'}'; }

private:
    QStringList m_parts;
};

QString textArray(const QStringList& items) {
    QStringList parts;
    for (const QString& s : items)
        parts.append(jsonString(s));
    return u'[' + parts.join(u',') + u']';
}

QString rowsArray(const QList<QStringList>& rows) {
    QStringList parts;
    for (const QStringList& r : rows)
        parts.append(textArray(r));
    return u'[' + parts.join(u',') + u']';
}

// The info rows become object keys in the order of the list. That order exists in the text alone,
// so loadFromBox() has to recover it with objectKeyOrder() before it restores the schedule.
QString scheduleJson(const OisSchedule& s) {
    ObjectWriter info;
    for (const auto& [label, value] : s.info)
        info.text(label, value);
    QStringList slots, courses;
    for (const OisSlot& x : s.slots)
        slots.append(ObjectWriter()
                         .text("day", x.day)
                         .text("code", x.code)
                         .text("name", x.name)
                         .text("place", x.place)
                         .text("time", x.time)
                         .done());
    for (const OisCourse& c : s.courses)
        courses.append(ObjectWriter()
                           .text("code", c.code)
                           .text("name", c.name)
                           .text("section", c.section)
                           .text("teacher", c.teacher)
                           .text("credit", c.credit)
                           .done());
    return ObjectWriter()
        .raw("info", info.done())
        .raw("slots", u'[' + slots.join(u',') + u']')
        .raw("courses", u'[' + courses.join(u',') + u']')
        .text("advisor", s.advisor)
        .done();
}

// ----- reading -----

[[noreturn]] void malformed(const QString& what) {
    // Because this function does not return, the readers can call it in a branch and go on as if
    // the value had the right type.
    throw FormatException(QStringLiteral("malformed ois.cache.v1: ") + what);
}

// A missing key and null both read as empty text, so a record without a newer field still loads.
// Another type, such as the number 5, is refused.
QString readText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        malformed(QLatin1String(key));
    return v.toString();
}

// Stricter on the type than on the content: a value that is not a string throws, while a string
// that is no date reads as no time at all. The record's remaining fields then still load.
std::optional<QDateTime> readDateTime(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        malformed(QLatin1String(key));
    QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

QJsonArray readArray(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        malformed(QLatin1String(key));
    return v.toArray();
}

QJsonObject asObject(const QJsonValue& v, const char* what) {
    if (!v.isObject())
        malformed(QLatin1String(what));
    return v.toObject();
}

// A row that is not an array throws, but cells go through jsonText() instead of readText(), so
// this function does not itself refuse a cell for its type.
QList<QStringList> readRows(const QJsonArray& rows, const char* what) {
    QList<QStringList> out;
    for (const QJsonValue& r : rows) {
        if (!r.isArray())
            malformed(QLatin1String(what));
        QStringList cells;
        for (const QJsonValue& c : r.toArray())
            cells.append(jsonText(c));
        out.append(cells);
    }
    return out;
}

// infoOrder gives the labels in the order of the stored text. Labels it lacks are added behind it
// in sorted order, so an empty or partial infoOrder costs the order but no rows. With infoOrder B,
// A and the keys A, B, C the result is B, A, C.
OisSchedule readSchedule(const QJsonObject& o, const QStringList& infoOrder) {
    OisSchedule s;
    const QJsonObject info = o.value(QStringLiteral("info")).toObject();
    QStringList labels = infoOrder;
    for (const QString& k : info.keys()) {
        if (!labels.contains(k))
            labels.append(k);
    }
    for (const QString& label : labels) {
        // The test on info drops labels that infoOrder names but the object lacks. A row with the
        // excluded label is left out of m_schedule, and so is also gone from the record after the
        // next save().
        if (info.contains(label) && label != u"TC Kimlik No")
            s.info.append({label, jsonText(info.value(label))});
    }
    for (const QJsonValue& v : readArray(o, "slots")) {
        const QJsonObject x = asObject(v, "slot");
        s.slots.append(OisSlot{readText(x, "day"), readText(x, "code"), readText(x, "name"),
                               readText(x, "place"), readText(x, "time")});
    }
    for (const QJsonValue& v : readArray(o, "courses")) {
        const QJsonObject x = asObject(v, "course");
        s.courses.append(OisCourse{readText(x, "code"), readText(x, "name"), readText(x, "section"),
                                   readText(x, "teacher"), readText(x, "credit")});
    }
    s.advisor = readText(o, "advisor");
    return s;
}

// There is no fallback here: a missing key, a string or a number that checkedInt64() turns down
// throws. The ids read with it are needed to load the planned exams.
qint64 readInteger(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    const auto whole = v.isDouble() ? checkedInt64(v.toDouble()) : std::nullopt;
    if (!whole)
        malformed(QLatin1String(key));
    return *whole;
}

// Key order of the object at `path` in a JSON text (QJsonObject sorts keys).
// Empty when the text does not have that shape.
QStringList objectKeyOrder(const QByteArray& text, const QStringList& path);

} // namespace

// A null examPlanClient is replaced by a default one, so m_examPlanClient can be used without a
// check. A null box is allowed and means that nothing is stored or loaded. The client is held by
// reference and must outlive the controller.
OisController::OisController(OisClient& client, SecureBox* box,
                             std::unique_ptr<ExamPlanClient> examPlanClient, QObject* parent)
    : QObject(parent), m_client(client),
      m_examPlanClient(examPlanClient ? std::move(examPlanClient) : std::make_unique<ExamPlanClient>()),
      m_box(box), m_now(&localNow) {}

OisController::~OisController() = default;

// Changes memory alone: it neither saves the record nor emits changed(). The rows reach the box
// with the next save().
void OisController::setCalendar(QList<QStringList> rows, std::optional<QDateTime> at) {
    m_calendar = std::move(rows);
    m_calendarAt = std::move(at);
}

void OisController::beginBusy() {
    m_busy = true;
    // The error of the previous run must not be shown during the new one, nor be taken for its
    // result: connect() reads m_error after its run to tell whether that run failed.
    m_error.reset();
    Q_EMIT changed();
}

// Returns whether the run still belongs to the present session. disconnect() raises m_generation,
// so a run started at 4 that ends at 5 is outdated and its error is dropped.
bool OisController::endBusy(quint64 generation, const std::optional<QString>& appError) {
    const bool current = generation == m_generation;
    if (current && appError) {
        m_error = *appError;
        // A closed session is recognised by this wording in the error message, so the texts raised
        // for that case must keep it. Otherwise m_connected would stay true after the portal ended
        // the session.
        if (appError->contains(QStringLiteral("oturumu kapanmış")))
            m_connected = false;
    }
    // Done for outdated runs too: disconnect() leaves m_busy alone, so the run it interrupted has
    // to clear the flag here.
    m_busy = false;
    Q_EMIT changed();
    return current;
}

// Awaits an operation and closes the busy state whatever its outcome. An AppError becomes m_error
// and a false result, while any other exception goes on to the awaiting code. The result is true
// when the operation succeeded, the controller still exists and no disconnect came in between.
QCoro::Task<bool> OisController::guardedVoid(QPointer<OisController> self, quint64 generation,
                                             QCoro::Task<void> operation) {
    std::optional<QString> appError;
    std::exception_ptr other;
    try {
        co_await std::move(operation);
    } catch (const AppError& e) {
        appError = e.message();
    } catch (...) {
        // Kept instead of being rethrown at once, so that endBusy() runs first and the busy flag
        // does not stay set.
        other = std::current_exception();
    }
    const bool current = self && self->endBusy(generation, other ? std::nullopt : appError);
    if (other)
        std::rethrow_exception(other);
    co_return current && !appError;
}

// The step's true or false is dropped here. Callers who need the outcome look at m_error and
// m_generation afterwards, as connect() does.
QCoro::Task<void> OisController::sync() {
    return ignoreResult(runBusy(SyncOp{this, &OisController::syncStep}));
}

// Fetches the schedule and then the exam results, and stores nothing until both are there. If the
// second fetch fails, the members and the record keep the earlier data as a matching pair.
QCoro::Task<bool> OisController::syncStep() {
    // Taken before the first await, since a disconnect can happen during any of them.
    const quint64 started = m_generation;
    QPointer<OisController> self(this);
    auto scheduleTask = m_client.fetchSchedule();
    const OisSchedule schedule = co_await std::move(scheduleTask);
    // m_client is reached through this object, so the controller must be known to exist before the
    // second fetch starts.
    if (!self)
        co_return false;
    auto resultsTask = m_client.fetchExamResults();
    const QList<OisExamResult> results = co_await std::move(resultsTask);
    // A disconnect while the pages loaded: the data belongs to a session that is gone.
    if (!self || started != m_generation)
        co_return false;
    // Must come before the new results are stored elsewhere, because the comparison needs the old
    // m_exams, which this call then replaces.
    mergeExamResults(results);
    m_schedule = schedule;
    m_syncedAt = now();
    save();
    co_return true;
}

namespace {
// Flattens the rows into one text so that two results can be compared at once: the rows Vize, 70
// and Final, 80 become "Vize|70", a newline and "Final|80". The text is not stored.
QString entriesText(const OisExamResult& r) {
    QStringList rows;
    for (const QStringList& row : r.entries)
        rows.append(row.join(u'|'));
    return rows.join(u'\n');
}
} // namespace

// Finds the courses whose entries changed since the last results. A course counts when its code
// was known before, its entries are not empty and their text differs: "Vize|" turning into
// "Vize|70" is reported. A code seen for the first time is not, so the first sync after a login
// does not announce all old grades as new.
void OisController::mergeExamResults(const QList<OisExamResult>& results) {
    QHash<QString, QString> old;
    for (const OisExamResult& r : m_exams)
        old.insert(r.code, entriesText(r));
    QList<OisExamResult> fresh;
    for (const OisExamResult& r : results) {
        const auto it = old.constFind(r.code);
        if (!r.entries.isEmpty() && it != old.constEnd() && *it != entriesText(r))
            fresh.append(r);
    }
    // Replaced, not added to: the next sync drops what this one found. encode() does not write the
    // list, so it does not survive a restart.
    m_newGrades = fresh;
    m_exams = results;
}

void OisController::disconnect() {
    // First: closing the client fails the running requests at once, and
    // their operations must already see that they belong to the old session.
    ++m_generation;
    m_client.reset();
    m_connected = false;
    m_schedule.reset();
    m_exams = {};
    m_newGrades = {};
    m_calendar = {};
    m_plannedExams = {};
    m_syncedAt.reset();
    m_calendarAt.reset();
    m_examSolution.reset();
    m_plannedAt.reset();
    m_error.reset();
    m_studentNo.clear();
    m_triages = {};
    m_summaries = {};
    if (m_box)
        removeRecord(QPointer<SecureBox>(m_box), cacheKey);
    Q_EMIT changed();
}

void OisController::save() {
    if (!m_box)
        return;
    // SecureBox reports its own write failures.
    m_box->write(cacheKey, QString::fromUtf8(encode()));
}

// Writes the record in a fixed key order, so that equal state gives equal text. A new field needs
// its counterpart in restore(), and a default there for records that lack it.
QByteArray OisController::encode() const {
    QStringList exams;
    for (const OisExamResult& r : m_exams)
        exams.append(ObjectWriter()
                         .text("code", r.code)
                         .text("name", r.name)
                         .raw("entries", rowsArray(r.entries))
                         .done());
    QString solution = QStringLiteral("null");
    if (m_examSolution)
        solution = ObjectWriter()
                       .raw("termId", QString::number(m_examSolution->termId))
                       .raw("solutionId", QString::number(m_examSolution->solutionId))
                       .text("name", m_examSolution->name)
                       .raw("published",
                            m_examSolution->published ? QStringLiteral("true") : QStringLiteral("false"))
                       .done();
    QStringList planned;
    for (const PlannedExam& e : m_plannedExams)
        planned.append(ObjectWriter()
                           .text("code", e.code)
                           .text("name", e.name)
                           .raw("start", dateTimeText(e.start))
                           .raw("minutes", QString::number(e.minutes))
                           .text("instructor", e.instructor)
                           .text("room", e.room)
                           .text("building", e.building)
                           .done());
    QList<qint64> triageIds = m_triages.keys();
    // QHash hands out its keys in no fixed order, so without sorting the same ratings could give a
    // different text on each run.
    std::sort(triageIds.begin(), triageIds.end());
    ObjectWriter triage;
    for (const qint64 id : triageIds) {
        const OisTriage& t = m_triages.value(id);
        // JSON keys are strings, so the id is written as decimal text, and restore() parses it
        // back.
        triage.raw(QString::number(id), ObjectWriter()
                                            .text("i", oisImportanceName(t.importance))
                                            .text("t", oisTagName(t.tag))
                                            .text("r", t.reason)
                                            .done());
    }
    QList<qint64> summaryIds = m_summaries.keys();
    std::sort(summaryIds.begin(), summaryIds.end());
    ObjectWriter summaries;
    for (const qint64 id : summaryIds)
        summaries.text(QString::number(id), m_summaries.value(id));

    // Unset values are written as null instead of being left out. The constant plannedMode marks
    // the planned exams as readable for restore(), which passes over those stored with any other
    // mode.
    return ObjectWriter()
        .raw("schedule", m_schedule ? scheduleJson(*m_schedule) : QStringLiteral("null"))
        .raw("exams", u'[' + exams.join(u',') + u']')
        .raw("calendar", rowsArray(m_calendar))
        .raw("syncedAt", dateTimeText(m_syncedAt))
        .raw("calendarAt", dateTimeText(m_calendarAt))
        .text("studentNo", m_studentNo)
        .raw("examSolution", solution)
        .raw("plannedExams", u'[' + planned.join(u',') + u']')
        .raw("plannedAt", dateTimeText(m_plannedAt))
        .text("plannedMode", QStringLiteral("program"))
        .raw("triage", triage.done())
        .raw("summaries", summaries.done())
        .done()
        .toUtf8();
}

// Goes through the text, so it has the same content as the record, but QJsonObject sorts the keys
// and the order of the info labels is lost.
QJsonObject OisController::toJson() const {
    return QJsonDocument::fromJson(encode()).object();
}

// Missing parts fall back to empty values, while parts of the wrong type mostly throw. The
// connection state, m_error and m_newGrades are not in the record and stay untouched.
void OisController::restore(const QJsonObject& map) {
    const QJsonValue schedule = map.value(QStringLiteral("schedule"));
    // Any value that is not an object, null included, means no schedule. m_restoringInfoOrder is
    // filled by loadFromBox() for the length of its call; when it is empty, the info labels come
    // out sorted.
    m_schedule = schedule.isObject()
                     ? std::optional<OisSchedule>(readSchedule(schedule.toObject(), m_restoringInfoOrder))
                     : std::nullopt;
    QList<OisExamResult> exams;
    for (const QJsonValue& v : readArray(map, "exams")) {
        const QJsonObject o = asObject(v, "exam");
        exams.append(OisExamResult{readText(o, "code"), readText(o, "name"),
                                   readRows(readArray(o, "entries"), "entries")});
    }
    m_exams = exams;
    m_calendar = readRows(readArray(map, "calendar"), "calendar");
    m_syncedAt = readDateTime(map, "syncedAt");
    m_calendarAt = readDateTime(map, "calendarAt");
    m_studentNo = readText(map, "studentNo");
    const QJsonValue solution = map.value(QStringLiteral("examSolution"));
    if (solution.isObject()) {
        const QJsonObject o = solution.toObject();
        ExamPlanSolution s;
        s.termId = readInteger(o, "termId");
        s.solutionId = readInteger(o, "solutionId");
        s.name = readText(o, "name");
        const QJsonValue published = o.value(QStringLiteral("published"));
        // A missing or null flag counts as unpublished, which makes examPlanStep() look the
        // solution up again. Any other type is refused.
        if (!published.isUndefined() && !published.isNull() && !published.isBool())
            malformed(QStringLiteral("published"));
        s.published = published.toBool(false);
        m_examSolution = s;
    } else {
        m_examSolution.reset();
    }
    // With another mode, or none, the stored exams and their time are both passed over, and the
    // two members keep what they hold. On a fresh controller m_plannedAt is then unset, so the
    // next refreshExamPlan() does not skip for age.
    if (map.value(QStringLiteral("plannedMode")) == QJsonValue(QStringLiteral("program"))) {
        QList<PlannedExam> planned;
        for (const QJsonValue& v : readArray(map, "plannedExams")) {
            const QJsonObject o = asObject(v, "plannedExam");
            PlannedExam e;
            e.code = readText(o, "code");
            e.name = readText(o, "name");
            const QJsonValue start = o.value(QStringLiteral("start"));
            e.start =
                start.isString() ? QDateTime::fromString(start.toString(), Qt::ISODateWithMs) : QDateTime();
            // The start has no fallback: an exam without a usable time makes the whole record
            // malformed, whereas its missing texts read as empty.
            if (!e.start.isValid())
                malformed(QStringLiteral("start"));
            // A missing length becomes 60 minutes and a stored 45 stays 45, but the string "45" is
            // refused.
            const QJsonValue minutes = o.value(QStringLiteral("minutes"));
            if (minutes.isUndefined() || minutes.isNull())
                e.minutes = 60;
            else if (const auto whole = minutes.isDouble() ? checkedInt(minutes.toDouble()) : std::nullopt)
                e.minutes = *whole;
            else
                malformed(QStringLiteral("minutes"));
            e.instructor = readText(o, "instructor");
            e.room = readText(o, "room");
            e.building = readText(o, "building");
            planned.append(e);
        }
        m_plannedExams = planned;
        m_plannedAt = readDateTime(map, "plannedAt");
    }
    QHash<qint64, OisTriage> triages;
    const QJsonValue triage = map.value(QStringLiteral("triage"));
    if (!triage.isUndefined() && !triage.isNull()) {
        const QJsonObject o = asObject(triage, "triage");
        for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
            bool ok = false;
            const qint64 id = it.key().toLongLong(&ok, 10);
            // A key that is not a decimal number cannot belong to a message, so its entry is
            // skipped without rejecting the record.
            if (!ok)
                continue;
            const QJsonObject t = asObject(it.value(), "triage entry");
            // Unknown names read as the mildest rating rather than losing the entry.
            triages.insert(id, OisTriage{oisImportanceFromName(readText(t, "i")).value_or(OisImportance::low),
                                         oisTagFromName(readText(t, "t")).value_or(OisTag::info),
                                         readText(t, "r")});
        }
    }
    m_triages = triages;
    QHash<qint64, QString> summaries;
    const QJsonValue summaryValue = map.value(QStringLiteral("summaries"));
    if (!summaryValue.isUndefined() && !summaryValue.isNull()) {
        const QJsonObject o = asObject(summaryValue, "summaries");
        for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
            bool ok = false;
            const qint64 id = it.key().toLongLong(&ok, 10);
            if (ok)
                summaries.insert(id, jsonText(it.value()));
        }
    }
    m_summaries = summaries;
}

// Without a box or a stored record it returns silently, and changed() is not emitted. A record
// that cannot be read is reported as a debug line and does not throw to the caller.
void OisController::loadFromBox() {
    if (!m_box)
        return;
    try {
        const std::optional<QString> text = m_box->read(cacheKey);
        if (!text)
            return;
        const QByteArray bytes = text->toUtf8();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError)
            throw FormatException(error.errorString());
        if (!doc.isObject())
            throw FormatException(QStringLiteral("not an object"));
        // Taken from the raw bytes, because the parsed document no longer knows the order. It must
        // be set before restore(), which passes it to readSchedule().
        m_restoringInfoOrder = objectKeyOrder(bytes, {QStringLiteral("schedule"), QStringLiteral("info")});
        restore(doc.object());
        m_restoringInfoOrder.clear();
    } catch (const std::exception& e) {
        // Cleared on this path as well, so that a later restore() of another map does not use this
        // record's label order.
        m_restoringInfoOrder.clear();
        debugLine(QStringLiteral("OİS kaydı okunamadı, boş başlanıyor: ") + errorTypeName(e));
    }
    Q_EMIT changed();
}

// Starts a login session and returns its captcha image. None can mean that the page has no captcha
// or that loading failed; m_error is set in the second case.
QCoro::Task<std::optional<QByteArray>> OisController::loadCaptcha() {
    QPointer<OisController> self(this);
    beginBusy();
    std::optional<QByteArray> bytes;
    std::optional<QString> appError;
    std::exception_ptr other;
    try {
        auto task = m_client.startLogin();
        bytes = co_await std::move(task);
    } catch (const AppError& e) {
        appError = e.message();
    } catch (...) {
        other = std::current_exception();
    }
    if (self) {
        if (appError)
            m_error = appError;
        // The busy state is ended here by hand, not through endBusy(), so an error text about a
        // closed session does not change m_connected.
        m_busy = false;
        Q_EMIT changed();
    }
    if (other)
        std::rethrow_exception(other);
    co_return appError ? std::nullopt : bytes;
}

// Logs in, then loads the first data. None means success; otherwise the text says what went wrong,
// be it the portal's refusal, an error of the run, a disconnect or a failed first sync.
QCoro::Task<std::optional<QString>> OisController::connect(QString number, QString password, QString word) {
    QPointer<OisController> self(this);
    auto login = runBusy(SubmitOp{&m_client, number, password, word});
    // The outer optional tells whether the run itself came to a result, the inner one holds the
    // portal's refusal. An outer value with an empty inner one is a successful login.
    const std::optional<std::optional<QString>> result = co_await std::move(login);
    if (!self)
        co_return ois_text::sessionExpired;
    // Tested before the empty result, since a failed run has a more exact text than the general
    // message about the session.
    if (m_error) {
        const std::optional<QString> failure = m_error; // co_return of a member would move it out
        co_return failure;
    }
    if (!result) // a disconnect while the login ran
        co_return ois_text::sessionExpired;
    if (*result)
        co_return *result;
    // Set before the sync, so that endBusy() can take it back if the sync finds the session
    // closed.
    m_connected = true;
    m_studentNo = number;
    // Read again after the login, because sync() does not say whether it was dropped. A different
    // number afterwards is the sign of a disconnect during the sync.
    const quint64 started = m_generation;
    auto syncTask = sync();
    co_await std::move(syncTask);
    if (!self)
        co_return std::nullopt;
    if (started != m_generation) // a disconnect dropped the first sync
        co_return ois_text::sessionExpired;
    // Copied before the exam plan refresh, which is a run of its own and can replace m_error. The
    // caller gets the outcome of the sync; a failed refresh does not turn the login into a
    // failure.
    const std::optional<QString> syncError = m_error;
    auto refresh = refreshExamPlan(true);
    co_await std::move(refresh);
    co_return syncError;
}

// The number printed in the schedule wins over the one typed at login, which serves until a
// schedule is there or when its row is empty.
QString OisController::studentNumber() const {
    if (m_schedule) {
        const QString no = m_schedule->infoValue(QString::fromUtf8("Öğrenci No"));
        if (!no.isEmpty())
            return no;
    }
    return m_studentNo;
}

// Does nothing without a student number or while another run is busy; force skips the age test but
// not these two.
QCoro::Task<void> OisController::refreshExamPlan(bool force) {
    const QString n = studentNumber();
    if (n.isEmpty() || m_busy)
        co_return;
    if (!force && m_plannedAt) {
        // Whole hours, rounded towards zero: 10799 seconds give 2 and skip, 10800 give 3 and
        // refresh. If the clock was set back the difference is negative, which also skips.
        const qint64 hours = m_plannedAt->secsTo(now()) / 3600;
        if (hours < 3)
            co_return;
    }
    auto run = runBusy(ExamStepOp{this, &OisController::examPlanStep, n});
    co_await std::move(run);
}

// Finds the exam plan solution, loads the student's exams from it and saves. Without any solution
// the exam list becomes empty, yet m_plannedAt is still set, so the next unforced refresh waits
// its three hours as well.
QCoro::Task<bool> OisController::examPlanStep(QString n) {
    const quint64 started = m_generation;
    QPointer<OisController> self(this);
    std::optional<ExamPlanSolution> solution = m_examSolution;
    // A published solution is reused without asking again. An unpublished one is looked up each
    // time, since a newer one may have taken its place.
    if (!solution || !solution->published) {
        auto findTask = m_examPlanClient->findSolution();
        const std::optional<ExamPlanSolution> found = co_await std::move(findTask);
        if (!self || started != m_generation)
            co_return false;
        // When the search finds nothing, the unpublished solution known so far stays in use.
        if (found)
            solution = found;
    }
    m_examSolution = solution;
    QList<PlannedExam> exams;
    if (solution) {
        auto loadTask = m_examPlanClient->loadPlannedExams(*solution, n);
        exams = co_await std::move(loadTask);
        // Disconnected meanwhile: the record was deleted and must stay deleted.
        if (!self || started != m_generation)
            co_return false;
    }
    m_plannedExams = exams;
    m_plannedAt = now();
    save();
    co_return true;
}

// The list goes to the caller and is not part of the record, so each call asks the portal again.
QCoro::Task<std::optional<QList<OisMessage>>> OisController::loadMessages() {
    return runBusy(MessagesOp{&m_client});
}

QCoro::Task<std::optional<OisMessageDetail>> OisController::openMessage(qint64 id) {
    return runBusy(MessageOp{&m_client, id});
}

QCoro::Task<std::optional<QByteArray>> OisController::downloadAttachment(QString url) {
    return runBusy(BytesOp{&m_client, url});
}

namespace {

// A minimal scanner over JSON text: enough to list an object's keys in order.
class Scanner {
public:
    explicit Scanner(const QByteArray& t) : m_t(t) {}
    void ws() {
        while (m_i < m_t.size() &&
               (m_t[m_i] == ' ' || m_t[m_i] == '\n' || m_t[m_i] == '\r' || m_t[m_i] == '\t'))
            ++m_i;
    }
    // Takes the character if it comes next after white space. On a mismatch just the white space
    // is consumed, so another character can be tried at the same place.
    bool eat(char c) {
        ws();
        if (m_i < m_t.size() && m_t[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    bool peek(char c) {
        ws();
        return m_i < m_t.size() && m_t[m_i] == c;
    }
    // Passes over a string without decoding it; its start, or -1.
    qsizetype skipString() {
        ws();
        if (m_i >= m_t.size() || m_t[m_i] != '"')
            return -1;
        const qsizetype start = m_i++;
        // A backslash takes the following character with it, so the quote in "a\"b" does not end
        // the string. A backslash at the very end moves the position past the text, which the next
        // test catches by comparing with >=.
        while (m_i < m_t.size() && m_t[m_i] != '"')
            m_i += m_t[m_i] == '\\' ? 2 : 1;
        if (m_i >= m_t.size())
            return -1;
        ++m_i;
        return start;
    }
    // Reads a string and decodes its escapes by letting QJsonDocument parse it as the one element
    // of an array.
    std::optional<QString> string() {
        const qsizetype start = skipString();
        if (start < 0)
            return std::nullopt;
        const QJsonDocument d = QJsonDocument::fromJson("[" + m_t.mid(start, m_i - start) + "]");
        return d.array().at(0).toString();
    }
    // Only the keys looked for are decoded: a skipped value's strings are
    // passed over (the portal cache holds thousands of them).
    bool skipValue() {
        ws();
        if (m_i >= m_t.size())
            return false;
        const char c = m_t[m_i];
        if (c == '"')
            return skipString() >= 0;
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++m_i;
            if (eat(close))
                return true;
            do {
                // An object has a key and a colon before each value, an array does not; the loop
                // is the same for both otherwise. Nested values are handled by recursion.
                if (c == '{' && (skipString() < 0 || !eat(':')))
                    return false;
                if (!skipValue())
                    return false;
            } while (eat(','));
            return eat(close);
        }
        // Numbers, true, false and null have no closing mark, so they end at the next delimiter or
        // at the end of the text. Their spelling is not checked.
        while (m_i < m_t.size() && !strchr(",}] \n\r\t", m_t[m_i]))
            ++m_i;
        return true;
    }
    // Walks into the object at `path`; true when found.
    bool enter(const QStringList& path) {
        // After each key the position is right behind its colon, at the value. The next round, or
        // the caller, then expects the opening brace there, so a null on the way ends the search
        // as not found.
        for (const QString& key : path) {
            if (!eat('{'))
                return false;
            bool found = false;
            while (!found) {
                const std::optional<QString> k = string();
                if (!k || !eat(':'))
                    return false;
                if (*k == key) {
                    found = true;
                    break;
                }
                // No comma after the value means that the object ended without the key.
                if (!skipValue() || !eat(','))
                    return false;
            }
        }
        return true;
    }

private:
    // A reference, not a copy: the text must outlive the scanner.
    const QByteArray& m_t;
    qsizetype m_i = 0;
};

// For {"schedule":{"info":{"Z":"1","A":"2"}}} and the path schedule, info this returns Z, A, where
// QJsonObject would give A, Z. An info object that is missing or empty gives an empty list.
QStringList objectKeyOrder(const QByteArray& text, const QStringList& path) {
    Scanner s(text);
    QStringList keys;
    if (!s.enter(path) || !s.eat('{') || s.eat('}'))
        return keys;
    do {
        const std::optional<QString> k = s.string();
        // A broken pair discards the keys found so far; readSchedule() then falls back to sorted
        // labels.
        if (!k || !s.eat(':') || !s.skipValue())
            return {};
        keys.append(*k);
    } while (s.eat(','));
    return keys;
}

} // namespace

} // namespace zv
