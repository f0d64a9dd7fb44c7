#pragma once

#include "ai/study_plan.h"
#include "core/ui/keyed_list_model.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zv {

class AiChat;
class CourseStore;
class OisController;
class StudyStore;

// The planner page, its plan card and the home screen's today card: the
// study store's plan and exams as rows, and the handlers of their buttons.
// `now` follows a clock checked every minute, so a new day redraws the cards.
// The lists are keyed models: a change to one exam or task leaves the other
// rows (their items, their finished entrance) as they are.
class StudyPlannerModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QDateTime now READ now NOTIFY changed)
    Q_PROPERTY(zv::KeyedListModel* exams READ exams CONSTANT)
    Q_PROPERTY(bool hasUpcoming READ hasUpcoming NOTIFY changed)
    Q_PROPERTY(int dailyMinutes READ dailyMinutes NOTIFY changed)
    Q_PROPERTY(QVariantList budgetChoices READ budgetChoices CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
    Q_PROPERTY(bool planAi READ planAi NOTIFY changed)
    Q_PROPERTY(int doneCount READ doneCount NOTIFY changed)
    Q_PROPERTY(int taskCount READ taskCount NOTIFY changed)
    // One row per plan day; its "tasks" role is that day's model of tasks.
    Q_PROPERTY(zv::KeyedListModel* planDays READ planDays CONSTANT)
    Q_PROPERTY(zv::KeyedListModel* todayTasks READ todayTasks CONSTANT)
    Q_PROPERTY(QString todaySubtitle READ todaySubtitle NOTIFY changed)

public:
    explicit StudyPlannerModel(QObject* parent = nullptr);

    // Tests: the services and the clock (also checked on every tick()).
    void setServices(StudyStore* study, OisController* ois, CourseStore* courses, AiChat* ai);
    void setClock(std::function<QDateTime()> clock);
    // Reads the clock again; the minute timer calls it.
    Q_INVOKABLE void tick();
    // What the AI plan waits on before it asks; the default runs the QML consent step.
    void setConsentStep(std::function<QCoro::Task<bool>()> step) { m_consent = std::move(step); }

    QDateTime now() const { return m_now; }
    PlanInputs inputs() const;
    KeyedListModel* exams() { return &m_exams; }
    bool hasUpcoming() const { return !inputs().exams.isEmpty(); }
    int dailyMinutes() const;
    static QVariantList budgetChoices();
    bool busy() const;
    QString errorText() const;
    bool hasPlan() const;
    bool planAi() const;
    int doneCount() const;
    int taskCount() const;
    KeyedListModel* planDays() { return &m_planDays; }
    KeyedListModel* todayTasks() { return &m_todayTasks; }
    QString todaySubtitle() const;

    Q_INVOKABLE void setDailyMinutes(int minutes);
    Q_INVOKABLE void removeExam(quint64 itemId);
    Q_INVOKABLE void toggleTask(quint64 itemId);
    Q_INVOKABLE void clearPlan();
    Q_INVOKABLE void createSimplePlan();
    Q_INVOKABLE void createAiPlan();
    QCoro::Task<bool> createAiPlanTask();

    // The exam dialog: the merged course list filtered by the typed text, and
    // the exam its text and date give (added to the store).
    Q_INVOKABLE QVariantList courseOptions(const QString& filter) const;
    StudyExam examFor(const QString& text, const QDate& date) const;
    Q_INVOKABLE void addExam(const QString& text, const QDate& date);
    Q_INVOKABLE QString formatDay(const QDate& day) const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void planReady();

private:
    void resolve();
    void attach(QObject* source);
    void refreshLists();
    QList<QVariantMap> examRows(const PlanInputs& in) const;
    QList<QVariantMap> planDayRows(const PlanInputs& in);
    QList<QVariantMap> todayTaskRows() const;

    QPointer<StudyStore> m_study;
    QPointer<OisController> m_ois;
    QPointer<CourseStore> m_courses;
    AiChat* m_ai = nullptr;
    std::function<QDateTime()> m_clock;
    std::function<QCoro::Task<bool>()> m_consent;
    QDateTime m_now;
    QTimer m_tick;
    KeyedListModel m_exams;
    KeyedListModel m_planDays;
    KeyedListModel m_todayTasks;
    KeyedChildModels m_dayTasks;
};

} // namespace zv
