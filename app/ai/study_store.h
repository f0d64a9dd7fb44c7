#pragma once

#include "core/ui/keyed_list_model.h"
#include "platform/prefs/preferences_store.h"

#include <QDate>
#include <QDateTime>
#include <QObject>

#include <QCoroTask>
#include <QMap>

#include <optional>

namespace zv {

class AiChat;

// Identity of a planner item for as long as the process runs: copies share
// it, equal contents do not. QML refers to items by it.
quint64 nextStudyItemId();

struct StudyExam {
    QString code;
    QString name;
    QDateTime date;
    bool userAdded = true;
    quint64 itemId = nextStudyItemId();
};

struct StudyTask {
    QDate day;
    QString course;
    QString text;
    int minutes = 0;
    bool done = false;
    quint64 itemId = nextStudyItemId();
};

struct StudyPlan {
    QDateTime createdAt;
    bool ai = false;
    QList<StudyTask> tasks;

    // Distinct days of the tasks, ascending.
    QList<QDate> days() const;
    QList<StudyTask> tasksOn(const QDate& day) const;
};

// The study planner's exams, daily budget and plan, kept as study.v1 in the
// preferences store and written after every change.
class StudyStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(zv::KeyedListModel* exams READ examsModel CONSTANT)
    Q_PROPERTY(zv::KeyedListModel* tasks READ tasksModel CONSTANT)
    Q_PROPERTY(int dailyMinutes READ dailyMinutes WRITE setDailyMinutes NOTIFY changed)
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
    Q_PROPERTY(bool planAi READ planAi NOTIFY changed)
    Q_PROPERTY(QDateTime planCreatedAt READ planCreatedAt NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)

public:
    static inline const QString recordKey = QStringLiteral("study.v1");
    static constexpr int defaultDailyMinutes = 120;

    // Reads study.v1 at once; without a preferences store everything stays in memory.
    explicit StudyStore(PreferencesStore* preferences, QObject* parent = nullptr);

    const QList<StudyExam>& exams() const { return m_exams; }
    const std::optional<StudyPlan>& plan() const { return m_plan; }
    int dailyMinutes() const { return m_dailyMinutes; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& error() const { return m_error; }

    void addExam(const StudyExam& exam);
    void removeExam(const StudyExam& exam);
    void setDailyMinutes(int minutes);
    void clearPlan();
    void toggleTask(const StudyTask& task);
    // For the plan makers: replace the plan (saves), and the busy and error state.
    void setPlan(StudyPlan plan);
    void setBusy(bool busy);
    void setError(std::optional<QString> error) { m_error = std::move(error); }
    void save();
    QCoro::Task<void> saveOverUnreadable();

    // The plan makers (study_plan.cpp). Both plan only the upcoming exams of
    // the given ones; the old plan stays until a new one replaces it.
    void makeSimplePlan(const QList<StudyExam>& exams, const QDateTime& now,
                        const QMap<QString, QStringList>& topics);
    // True when the AI's answer gave a plan; its failures land in error().
    QCoro::Task<bool> makeAiPlan(AiChat& ai, QList<StudyExam> exams, QDateTime now,
                                 QMap<QString, QStringList> topics);
    static inline const QString unreadablePlanText =
        QStringLiteral("Yapay zekânın cevabı plana çevrilemedi. Tekrar dene ya da basit planı kullan.");

    QString recordText() const;

    Q_INVOKABLE void addExamItem(const QString& code, const QString& name, const QDate& date);
    Q_INVOKABLE void removeExamItem(quint64 itemId);
    Q_INVOKABLE void toggleTaskItem(quint64 itemId);
    Q_INVOKABLE void clearPlanItem() { clearPlan(); }

    KeyedListModel* examsModel() { return &m_examsModel; }
    KeyedListModel* tasksModel() { return &m_tasksModel; }
    bool hasPlan() const { return m_plan.has_value(); }
    bool planAi() const { return m_plan && m_plan->ai; }
    QDateTime planCreatedAt() const { return m_plan ? m_plan->createdAt : QDateTime(); }
    QString errorText() const { return m_error.value_or(QString()); }

Q_SIGNALS:
    void changed();

private:
    void load();
    void refreshModels();

    PreferencesStore* m_preferences;
    QList<StudyExam> m_exams;
    std::optional<StudyPlan> m_plan;
    int m_dailyMinutes = defaultDailyMinutes;
    bool m_busy = false;
    std::optional<QString> m_error;
    std::optional<QString> m_unreadableText;
    KeyedListModel m_examsModel;
    KeyedListModel m_tasksModel;
};

} // namespace zv
