#pragma once

#include "core/ui/keyed_list_model.h"
#include "platform/json/json_writer.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>

#include <memory>
#include <optional>

namespace zv {

class SecureBox;

enum class LetterGrade { aa, ba, bb, cb, cc, dc, dd, fd, ff };

// Every grade in display order.
QList<LetterGrade> allLetterGrades();
QString letterGradeLabel(LetterGrade grade);
double letterGradePoints(LetterGrade grade);
// The grade whose label equals the text exactly (case-sensitive).
std::optional<LetterGrade> letterGradeFromLabel(const std::optional<QString>& label);

struct GpaCourse {
    QString id;
    QString name;
    double credit = 0;
    std::optional<LetterGrade> grade;

    static std::shared_ptr<GpaCourse> create(std::optional<QString> id = std::nullopt, QString name = {},
                                             double credit = 0,
                                             std::optional<LetterGrade> grade = std::nullopt);
    OrderedJson toJson() const;
    // Throws FormatException on a value of the wrong type.
    static std::shared_ptr<GpaCourse> fromJson(const QJsonObject& json);
};
using GpaCourseList = QList<std::shared_ptr<GpaCourse>>;

struct GpaTerm {
    QString id;
    QString name;
    GpaCourseList courses;

    OrderedJson toJson() const;
    static std::shared_ptr<GpaTerm> fromJson(const QJsonObject& json);
};
using GpaTermList = QList<std::shared_ptr<GpaTerm>>;

struct GpaAverage {
    std::optional<double> average;
    double credits = 0;
    int count = 0;

    // Credit-weighted average over graded rows with a credit above 0.
    static GpaAverage of(const GpaCourseList& courses);
};

// "3,50": two decimals with a decimal comma.
QString formatGpa(double value);
// "4" for whole numbers, else one decimal with a comma ("3,5").
QString formatCredits(double value);

// The GPA calculator's terms, saved encrypted as gpa.terms.v1 after every change.
// C++ callers pass the term and row objects themselves; QML passes their ids.
class GpaStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(zv::KeyedListModel* terms READ termsModel CONSTANT)
    Q_PROPERTY(QVariantList grades READ gradeLabels CONSTANT)
    Q_PROPERTY(QString overallAverageText READ overallAverageText NOTIFY changed)
    Q_PROPERTY(QString overallCreditsText READ overallCreditsText NOTIFY changed)
    Q_PROPERTY(int overallCount READ overallCount NOTIFY changed)
    // The sealed record the terms are kept in: the screen tells whether its edits are kept.
    Q_PROPERTY(QString storageKey READ storageKey CONSTANT)

public:
    static inline const QString recordKey = QStringLiteral("gpa.terms.v1");

    // `unreadableText` is a stored record that could not be read: it is kept
    // once under the record key + ".yedek" before the first save replaces it.
    GpaStore(SecureBox* box, GpaTermList terms = {}, std::optional<QString> unreadableText = std::nullopt,
             QObject* parent = nullptr);

    const GpaTermList& terms() const { return m_terms; }
    QString storageKey() const { return recordKey; }

    std::shared_ptr<GpaTerm> addTerm();
    void renameTerm(GpaTerm& term, const QString& name);
    void removeTerm(GpaTerm& term);
    void addCourse(GpaTerm& term);
    void updateCourse(GpaCourse& course, std::optional<QString> name, std::optional<double> credit);
    void setGrade(GpaCourse& course, std::optional<LetterGrade> grade);
    int removeCourse(GpaTerm& term, GpaCourse& course);
    void insertCourse(GpaTerm& term, int index, std::shared_ptr<GpaCourse> course);
    void save();
    QCoro::Task<void> saveOverUnreadable();

    GpaAverage overallAverage() const;
    QString recordText() const;

    // QML side: items by id; unknown ids do nothing.
    Q_INVOKABLE QString addTermItem();
    Q_INVOKABLE void renameTermItem(const QString& termId, const QString& name);
    Q_INVOKABLE void removeTermItem(const QString& termId);
    Q_INVOKABLE void addCourseItem(const QString& termId);
    Q_INVOKABLE void setCourseName(const QString& courseId, const QString& name);
    Q_INVOKABLE void setCourseCredit(const QString& courseId, double credit);
    // An empty label clears the grade.
    Q_INVOKABLE void setCourseGrade(const QString& courseId, const QString& label);
    // Gives the former position for an undo through insertCourseItem, or -1.
    Q_INVOKABLE int removeCourseItem(const QString& termId, const QString& courseId);
    Q_INVOKABLE void insertCourseItem(const QString& termId, int index, const QVariantMap& course);

    KeyedListModel* termsModel() { return &m_model; }
    QVariantList gradeLabels() const;
    QString overallAverageText() const;
    QString overallCreditsText() const;
    int overallCount() const { return overallAverage().count; }

Q_SIGNALS:
    void changed();

private:
    GpaTerm* termById(const QString& id) const;
    std::pair<GpaTerm*, GpaCourse*> courseById(const QString& id) const;
    void refreshModel();

    SecureBox* m_box;
    GpaTermList m_terms;
    std::optional<QString> m_unreadableText;
    KeyedListModel m_model;
};

// Reads gpa.terms.v1; an unreadable record gives an empty store and one debug line.
std::unique_ptr<GpaStore> loadGpaStore(SecureBox* box);

} // namespace zv
