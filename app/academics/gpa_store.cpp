/*
 * Keeps the terms and graded courses of a GPA calculator, computes credit-weighted averages and
 * persists the terms as JSON text in an encrypted box. Loading parses the stored record into
 * shared term and course objects; edits change these objects in place and end in save(), which
 * signals the change and then starts the write without waiting for it. The id-based methods look
 * the object up and hand over to the methods that take references. A record that failed to parse
 * is carried along as text, and saving takes a longer path until a copy of it is stored.
 */
#include "academics/gpa_store.h"

#include "academics/local_id.h"
#include "platform/async/spawn.h"
#include "platform/base/debug_line.h"
#include "platform/json/json_read.h"
#include "platform/prefs/record_copy.h"
#include "storage/secure_box.h"

#include <QJsonArray>

namespace zv {

namespace {
struct GradeInfo {
    LetterGrade grade;
    const char* label;
    double points;
};
// Rows must stay in the order of the LetterGrade enumerators, because the label and points lookups
// index this table with the enum's integer value. It also sets the order in which grades are
// listed.
constexpr GradeInfo kGrades[] = {
    {LetterGrade::aa, "AA", 4.0}, {LetterGrade::ba, "BA", 3.5}, {LetterGrade::bb, "BB", 3.0},
    {LetterGrade::cb, "CB", 2.5}, {LetterGrade::cc, "CC", 2.0}, {LetterGrade::dc, "DC", 1.5},
    {LetterGrade::dd, "DD", 1.0}, {LetterGrade::fd, "FD", 0.5}, {LetterGrade::ff, "FF", 0.0},
};
} // namespace

QList<LetterGrade> allLetterGrades() {
    QList<LetterGrade> grades;
    for (const auto& info : kGrades)
        grades.append(info.grade);
    return grades;
}

QString letterGradeLabel(LetterGrade grade) {
    return QString::fromLatin1(kGrades[int(grade)].label);
}

double letterGradePoints(LetterGrade grade) {
    return kGrades[int(grade)].points;
}

// An empty or unknown label gives no grade rather than an error, which is how a cleared selection
// and an unrecognised stored grade both end up as an ungraded course.
std::optional<LetterGrade> letterGradeFromLabel(const std::optional<QString>& label) {
    if (!label)
        return std::nullopt;
    for (const auto& info : kGrades) {
        if (*label == QLatin1String(info.label))
            return info.grade;
    }
    return std::nullopt;
}

// A given id is kept, so a course read from the record or put back after a removal keeps its
// identity; without one a fresh local id is made.
std::shared_ptr<GpaCourse> GpaCourse::create(std::optional<QString> id, QString name, double credit,
                                             std::optional<LetterGrade> grade) {
    auto course = std::make_shared<GpaCourse>();
    course->id = id ? *id : newLocalId();
    course->name = std::move(name);
    course->credit = credit;
    course->grade = grade;
    return course;
}

OrderedJson GpaCourse::toJson() const {
    OrderedJson json = OrderedJson::object();
    json.insert(QStringLiteral("id"), id);
    json.insert(QStringLiteral("name"), name);
    json.insert(QStringLiteral("credit"), credit);
    // An ungraded course is written with an explicit null, so the key is present in each stored
    // row.
    json.insert(QStringLiteral("grade"), grade ? OrderedJson(letterGradeLabel(*grade)) : OrderedJson());
    return json;
}

// Missing fields fall back to a new id, an empty name, credit 0 and no grade, so a sparse row
// still loads.
std::shared_ptr<GpaCourse> GpaCourse::fromJson(const QJsonObject& json) {
    const auto id = optionalString(json, QStringLiteral("id"));
    const auto name = optionalString(json, QStringLiteral("name"));
    const auto credit = optionalNumber(json, QStringLiteral("credit"));
    const auto grade = optionalString(json, QStringLiteral("grade"));
    return create(id, name.value_or(QString()), credit.value_or(0.0), letterGradeFromLabel(grade));
}

OrderedJson GpaTerm::toJson() const {
    OrderedJson rows = OrderedJson::array();
    for (const auto& course : courses)
        rows.append(course->toJson());
    OrderedJson json = OrderedJson::object();
    json.insert(QStringLiteral("id"), id);
    json.insert(QStringLiteral("name"), name);
    json.insert(QStringLiteral("courses"), std::move(rows));
    return json;
}

// A term without an id gets a new one, and one without a course list loads empty. An exception
// from a single row leaves this function and makes the whole load fail.
std::shared_ptr<GpaTerm> GpaTerm::fromJson(const QJsonObject& json) {
    auto term = std::make_shared<GpaTerm>();
    term->id = optionalString(json, QStringLiteral("id")).value_or(newLocalId());
    term->name = optionalString(json, QStringLiteral("name")).value_or(QString());
    const auto rows = optionalArray(json, QStringLiteral("courses"));
    if (rows) {
        for (const QJsonValue& row : *rows)
            term->courses.append(GpaCourse::fromJson(elementObject(row, QStringLiteral("courses"))));
    }
    return term;
}

// Sums points times credit and divides by the summed credit. AA with 4 credits and CC with 2 give
// (16 + 4) / 6, about 3.33. An FF adds no points but its credits still count, so it lowers the
// average.
GpaAverage GpaAverage::of(const GpaCourseList& courses) {
    GpaAverage result;
    double weighted = 0;
    for (const auto& course : courses) {
        // Written as a negated comparison so that a NaN credit is skipped along with zero and
        // negative ones.
        if (!course->grade || !(course->credit > 0))
            continue;
        result.count += 1;
        result.credits += course->credit;
        weighted += letterGradePoints(*course->grade) * course->credit;
    }
    // With no counted course the average stays unset, which avoids dividing by zero and lets
    // callers tell "no average" from 0.
    if (result.credits != 0)
        result.average = weighted / result.credits;
    return result;
}

QString formatGpa(double value) {
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString formatCredits(double value) {
    if (std::trunc(value) == value)
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

GpaStore::GpaStore(SecureBox* box, GpaTermList terms, std::optional<QString> unreadableText, QObject* parent)
    : QObject(parent), m_box(box), m_terms(std::move(terms)), m_unreadableText(std::move(unreadableText)) {}

// Names the term after its place in the list, so the first is "1. Dönem", and gives it one blank
// course before the single save.
std::shared_ptr<GpaTerm> GpaStore::addTerm() {
    auto term = std::make_shared<GpaTerm>();
    term->id = newLocalId();
    term->name = QString::number(m_terms.size() + 1) + QStringLiteral(". Dönem");
    term->courses.append(GpaCourse::create());
    m_terms.append(term);
    save();
    return term;
}

void GpaStore::renameTerm(GpaTerm& term, const QString& name) {
    term.name = name;
    save();
}

void GpaStore::removeTerm(GpaTerm& term) {
    // Matches by object address, not by id. The list may hold the last owner, so the caller's
    // reference can dangle after this call.
    m_terms.removeIf([&](const auto& t) { return t.get() == &term; });
    save();
}

void GpaStore::addCourse(GpaTerm& term) {
    term.courses.append(GpaCourse::create());
    save();
}

// An unset argument leaves that field as it is, so name and credit can be edited separately.
void GpaStore::updateCourse(GpaCourse& course, std::optional<QString> name, std::optional<double> credit) {
    if (name)
        course.name = *name;
    if (credit)
        course.credit = *credit;
    save();
}

void GpaStore::setGrade(GpaCourse& course, std::optional<LetterGrade> grade) {
    course.grade = grade;
    save();
}

// Returns the row's former index for a later insertCourse, or -1 when the term does not hold this
// object.
int GpaStore::removeCourse(GpaTerm& term, GpaCourse& course) {
    int position = -1;
    for (qsizetype i = 0; i < term.courses.size(); ++i) {
        if (term.courses[i].get() == &course) {
            position = int(i);
            break;
        }
    }
    // This may destroy the course if the list was its last owner, so the reference is not used
    // past this point.
    if (position >= 0)
        term.courses.removeAt(position);
    save();
    return position;
}

void GpaStore::insertCourse(GpaTerm& term, int index, std::shared_ptr<GpaCourse> course) {
    // The index may be stale by the time of an undo, so it is forced into the valid range: with 3
    // rows, 7 appends at 3 and -1 inserts at 0.
    const qsizetype at = std::clamp<qsizetype>(index, 0, term.courses.size());
    term.courses.insert(at, std::move(course));
    save();
}

QString GpaStore::recordText() const {
    OrderedJson json = OrderedJson::array();
    for (const auto& term : m_terms)
        json.append(term->toJson());
    return json.toText();
}

void GpaStore::save() {
    // Listeners are told before any write starts and also when there is no box, so the views
    // follow edits that live in memory alone.
    Q_EMIT changed();
    if (!m_box)
        return;
    // The text stays set until its copy is stored, so after a failed copy the next save tries this
    // path again.
    if (m_unreadableText) {
        spawn(saveOverUnreadable(), {}, QStringLiteral("Kayıt yazılamadı: ") + recordKey);
        return;
    }
    // The text is built here, before the write starts, so this write carries the terms as they are
    // now.
    spawn(m_box->write(recordKey, recordText()), {}, QStringLiteral("Kayıt yazılamadı: ") + recordKey);
}

// Must be called with m_unreadableText set, as save() checks. The store or the box can be
// destroyed while the coroutine is suspended, hence the guarded pointers and the local copy of the
// text.
QCoro::Task<void> GpaStore::saveOverUnreadable() {
    // The record about to be replaced could not be read: it is replaced only once
    // its copy is stored. A failed copy leaves writeFailed set and the record as it is.
    QPointer<GpaStore> self(this);
    QPointer<SecureBox> box = m_box;
    const QString copy = *m_unreadableText;
    const RecordWrite write = [box](QString key, QString value) -> QCoro::Task<bool> {
        // A vanished box counts as a failed write.
        if (!box)
            co_return false;
        const bool stored = co_await box->write(key, value);
        co_return stored;
    };
    // Passed as a function so the terms are serialised when it is called, picking up edits made in
    // the meantime; it gives none once the store is gone.
    const std::function<std::optional<QString>()> current = [self] {
        return self ? std::optional<QString>(self->recordText()) : std::nullopt;
    };
    auto replacing = replaceAfterCopy(write, recordKey, copy, current);
    const bool copied = co_await std::move(replacing);
    // Clearing the text returns later saves to the direct write. The comparison makes sure the
    // text cleared is the one that was copied.
    if (self && copied && self->m_unreadableText == copy)
        self->m_unreadableText.reset();
}

// Pools the courses of all terms instead of averaging term averages, so larger terms weigh more:
// AA with 2 credits in one term and CC with 6 in another give 20 / 8 = 2.5, not 3.0.
GpaAverage GpaStore::overallAverage() const {
    GpaCourseList all;
    for (const auto& term : m_terms)
        all.append(term->courses);
    return GpaAverage::of(all);
}

GpaTerm* GpaStore::termById(const QString& id) const {
    for (const auto& term : m_terms) {
        if (term->id == id)
            return term.get();
    }
    return nullptr;
}

// Returns the first match with its term, or two nulls. The pointers are borrowed from m_terms and
// last no longer than the list's ownership.
std::pair<GpaTerm*, GpaCourse*> GpaStore::courseById(const QString& id) const {
    for (const auto& term : m_terms) {
        for (const auto& course : term->courses) {
            if (course->id == id)
                return {term.get(), course.get()};
        }
    }
    return {nullptr, nullptr};
}

QString GpaStore::addTermItem() {
    return addTerm()->id;
}

void GpaStore::renameTermItem(const QString& termId, const QString& name) {
    if (auto* term = termById(termId))
        renameTerm(*term, name);
}

void GpaStore::removeTermItem(const QString& termId) {
    if (auto* term = termById(termId))
        removeTerm(*term);
}

void GpaStore::addCourseItem(const QString& termId) {
    if (auto* term = termById(termId))
        addCourse(*term);
}

void GpaStore::setCourseName(const QString& courseId, const QString& name) {
    if (auto* course = courseById(courseId).second)
        updateCourse(*course, name, std::nullopt);
}

void GpaStore::setCourseCredit(const QString& courseId, double credit) {
    // Negative input becomes 0, and a course with credit 0 is left out of the average.
    if (auto* course = courseById(courseId).second)
        updateCourse(*course, std::nullopt, std::max(0.0, credit));
}

void GpaStore::setCourseGrade(const QString& courseId, const QString& label) {
    if (auto* course = courseById(courseId).second)
        setGrade(*course, letterGradeFromLabel(label));
}

int GpaStore::removeCourseItem(const QString& termId, const QString& courseId) {
    auto* term = termById(termId);
    if (!term)
        return -1;
    for (const auto& course : term->courses) {
        // Returning at once matters: the removal changes the list being iterated, so the loop must
        // not continue.
        if (course->id == courseId)
            return removeCourse(*term, *course);
    }
    return -1;
}

// Reverses removeCourseItem from a map of the row's values. Keys missing from the map read as
// empty or 0, and an empty id leads to a new one.
void GpaStore::insertCourseItem(const QString& termId, int index, const QVariantMap& course) {
    auto* term = termById(termId);
    if (!term)
        return;
    const QString id = course.value(QStringLiteral("id")).toString();
    insertCourse(*term, index,
                 GpaCourse::create(id.isEmpty() ? std::nullopt : std::optional<QString>(id),
                                   course.value(QStringLiteral("name")).toString(),
                                   std::max(0.0, course.value(QStringLiteral("credit")).toDouble()),
                                   letterGradeFromLabel(course.value(QStringLiteral("grade")).toString())));
}

QVariantList GpaStore::gradeLabels() const {
    QVariantList labels;
    for (const auto grade : allLetterGrades())
        labels.append(letterGradeLabel(grade));
    return labels;
}

static QString averageText(const GpaAverage& average) {
    return average.average ? formatGpa(*average.average) : QStringLiteral("—");
}

QString GpaStore::overallAverageText() const {
    return averageText(overallAverage());
}

// Shows the credits that entered the average, so ungraded courses are not part of the sum.
QString GpaStore::overallCreditsText() const {
    return formatCredits(overallAverage().credits);
}

// Without a box or a stored record the store starts empty with nothing to preserve. If one term
// fails to parse, the terms already read are dropped too and the whole text is handed on.
std::unique_ptr<GpaStore> loadGpaStore(SecureBox* box) {
    // Declared outside the try block so the text survives into the final return after a parsing
    // failure. If the read itself throws, it is still unset.
    std::optional<QString> text;
    try {
        text = box ? box->read(GpaStore::recordKey) : std::nullopt;
        if (!text)
            return std::make_unique<GpaStore>(box);
        const QJsonValue json = parseJsonText(*text);
        if (!json.isArray())
            throw FormatException(QStringLiteral("GNO kaydı bir liste değil."));
        GpaTermList terms;
        for (const QJsonValue& element : json.toArray())
            terms.append(GpaTerm::fromJson(elementObject(element, GpaStore::recordKey)));
        return std::make_unique<GpaStore>(box, std::move(terms));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("GNO kaydı okunamadı, boş başlanıyor: ") + errorTypeName(error));
    } catch (...) {
        debugLine(QStringLiteral("GNO kaydı okunamadı, boş başlanıyor: ") +
                  errorTypeName(std::current_exception()));
    }
    return std::make_unique<GpaStore>(box, GpaTermList{}, text);
}

} // namespace zv
