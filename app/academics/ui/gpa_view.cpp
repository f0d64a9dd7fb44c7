/*
 * Turns the store's terms and courses into rows for QML and passes edits back to the store. Each
 * change signal from the store runs rebuild(), which refills the term model and the course model
 * of each term, then emits changed() so that bindings read the summary getters again. Those
 * getters cache nothing and ask the store for the overall average on each call. Deleting a course
 * parks its shared pointer in a single undo slot, from which undo() gives it back to the store at
 * its old index.
 */
#include "academics/ui/gpa_view.h"

#include <QSet>

#include <cmath>

namespace zv {

QString gpaLevel(std::optional<double> average) {
    if (!average)
        return QStringLiteral("none");
    if (*average >= 3.0)
        return QStringLiteral("high");
    return *average >= 2.0 ? QStringLiteral("mid") : QStringLiteral("low");
}

QString gpaHonourText(std::optional<double> average) {
    if (!average)
        return {};
    // The higher bound has to come first, since 3.5 also passes the 3.0 test. An average from 2.0
    // up to just below 3.0 matches no branch and gets no chip.
    if (*average >= 3.5)
        return QStringLiteral("🏆 Yüksek onur seviyesi");
    if (*average >= 3.0)
        return QStringLiteral("🎖️ Onur seviyesi");
    if (*average < 2.0)
        return QStringLiteral("⚠️ 2,00'ın altında");
    return {};
}

double parseCredit(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// These names are the keys that rebuild() puts into its row maps, so both places have to change
// together.
GpaView::GpaView(QObject* parent)
    : QObject(parent), m_terms({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("averageText"),
                                QStringLiteral("level"), QStringLiteral("courses")}),
      m_courses(
          {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("credit"), QStringLiteral("grade")},
          this) {}

void GpaView::setStore(QObject* store) {
    // An object of another type casts to null and is handled like clearing the store.
    auto* s = qobject_cast<GpaStore*>(store);
    if (s == m_store)
        return;
    // Without this, the previous store would go on triggering rebuilds here for as long as it
    // lives.
    QObject::disconnect(m_connection);
    m_store = s;
    if (s != nullptr)
        m_connection = connect(s, &GpaStore::changed, this, &GpaView::rebuild);
    // Runs before storeChanged(), so its handlers already find the new store's rows; with a null
    // store the term list becomes empty.
    rebuild();
    Q_EMIT storeChanged();
}

void GpaView::rebuild() {
    QList<QVariantMap> termRows;
    QSet<QString> present;
    if (m_store) {
        for (const auto& term : m_store->terms()) {
            present.insert(term->id);
            QList<QVariantMap> rows;
            for (const auto& course : term->courses) {
                rows.append({{QStringLiteral("id"), course->id},
                             {QStringLiteral("name"), course->name},
                             {QStringLiteral("credit"), course->credit},
                             {QStringLiteral("grade"),
                              course->grade ? letterGradeLabel(*course->grade) : QString()}});
            }
            KeyedListModel* model = m_courses.of(term->id);
            model->setRows(rows);
            const GpaAverage average = GpaAverage::of(term->courses);
            termRows.append({{QStringLiteral("id"), term->id},
                             {QStringLiteral("name"), term->name},
                             {QStringLiteral("averageText"),
                              average.average ? QStringLiteral("YNO ") + formatGpa(*average.average)
                                              : QStringLiteral("YNO —")},
                             {QStringLiteral("level"), gpaLevel(average.average)},
                             {QStringLiteral("courses"), QVariant::fromValue<QObject*>(model)}});
        }
    }
    // The term rows carry pointers to the course models, so the rows of vanished terms go first
    // and keepOnly() drops their models afterwards.
    m_terms.setRows(termRows);
    m_courses.keepOnly(present);
    Q_EMIT changed();
}

bool GpaView::hasAverage() const {
    return m_store && m_store->overallAverage().average.has_value();
}

double GpaView::average() const {
    // 0.0 also stands for "no average"; hasAverage() tells the two apart.
    return m_store ? m_store->overallAverage().average.value_or(0.0) : 0.0;
}

QString GpaView::level() const {
    return gpaLevel(m_store ? m_store->overallAverage().average : std::nullopt);
}

QString GpaView::honour() const {
    return gpaHonourText(m_store ? m_store->overallAverage().average : std::nullopt);
}

QString GpaView::countLine() const {
    const GpaAverage overall = m_store ? m_store->overallAverage() : GpaAverage{};
    if (overall.count == 0)
        return QStringLiteral("Ders ve not ekledikçe ortalaman burada hesaplanır.");
    return QString::number(overall.count) + QStringLiteral(" ders · ") + formatCredits(overall.credits) +
           QStringLiteral(" kredi");
}

QString GpaView::creditText(double credit) const {
    // A credit of 0 shows as an empty field, which matches parseCredit() reading an empty field as
    // 0.
    return credit > 0 ? formatCredits(credit) : QString();
}

void GpaView::setCredit(const QString& courseId, const QString& text) {
    if (m_store)
        m_store->setCourseCredit(courseId, parseCredit(text));
}

QString GpaView::termDeleteText(const QString& termId) const {
    if (m_store) {
        for (const auto& term : m_store->terms()) {
            // The number counts all rows of the term, graded or not.
            if (term->id == termId)
                return QStringLiteral("\"") + term->name + QStringLiteral("\" ve içindeki ") +
                       QString::number(term->courses.size()) + QStringLiteral(" ders silinecek.");
        }
    }
    return {};
}

void GpaView::deleteCourse(const QString& termId, const QString& courseId) {
    if (!m_store)
        return;
    for (const auto& term : m_store->terms()) {
        if (term->id != termId)
            continue;
        for (const auto& course : term->courses) {
            if (course->id != courseId)
                continue;
            // The loop variable refers to an entry of the list that removeCourse() is about to
            // shorten, so a copy of the pointer has to keep the course alive.
            const std::shared_ptr<GpaCourse> kept = course; // the same row object for the undo
            const int index = m_store->removeCourse(*term, *kept);
            const QString name = kept->name.trimmed();
            m_undo = Undo{termId, index, kept};
            m_undoText = (name.isEmpty() ? QStringLiteral("Ders")
                                         : QStringLiteral("\"") + name + QStringLiteral("\"")) +
                         QStringLiteral(" silindi.");
            Q_EMIT undoChanged();
            // Leaves both loops at once, because the list being walked has just changed.
            return;
        }
    }
}

void GpaView::undo() {
    if (!m_store || !m_undo.course)
        return;
    // Copied because dropUndo() clears the member. Emptying the slot before the insertion means a
    // repeated call cannot insert the same course twice.
    const Undo undo = m_undo;
    dropUndo();
    for (const auto& term : m_store->terms()) {
        // If the term has been deleted in the meantime, nothing matches and the kept course is let
        // go with the local copy.
        if (term->id == undo.termId) {
            m_store->insertCourse(*term, undo.index, undo.course);
            return;
        }
    }
}

void GpaView::dropUndo() {
    m_undo = {};
    m_undoText.clear();
    Q_EMIT undoChanged();
}

QVariantList GpaView::gradeTable() const {
    QVariantList out;
    for (const LetterGrade grade : allLetterGrades()) {
        out.append(QVariantMap{{QStringLiteral("label"), letterGradeLabel(grade)},
                               {QStringLiteral("points"), formatGpa(letterGradePoints(grade))}});
    }
    return out;
}

} // namespace zv
