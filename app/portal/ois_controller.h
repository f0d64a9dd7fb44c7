#pragma once

#include "core/errors/app_error.h"
#include "platform/json/json_read.h" // FormatException: a stored record of the wrong shape
#include "portal/exam_plan_client.h"
#include "portal/ois_client.h"
#include "portal/ois_types.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace zv {

class AiChat;
class SecureBox;

// Owner of everything the application knows from the portal; persisted as the
// encrypted record ois.cache.v1. Notifies through changed() after every change.
class OisController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString studentNo READ studentNo NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QDateTime syncedAt READ syncedAtValue NOTIFY changed)

public:
    static inline const QString cacheKey = QStringLiteral("ois.cache.v1");

    OisController(OisClient& client, SecureBox* box, std::unique_ptr<ExamPlanClient> examPlanClient = nullptr,
                  QObject* parent = nullptr);
    ~OisController() override;

    OisClient& client() { return m_client; }
    ExamPlanClient& examPlanClient() { return *m_examPlanClient; }

    // Fields (screens read them; the named operations of other parts write them).
    const std::optional<ExamPlanSolution>& examSolution() const { return m_examSolution; }
    const QList<PlannedExam>& plannedExams() const { return m_plannedExams; }
    const std::optional<QDateTime>& plannedAt() const { return m_plannedAt; }
    const std::optional<OisSchedule>& schedule() const { return m_schedule; }
    const QList<OisExamResult>& exams() const { return m_exams; }
    const QList<QStringList>& calendar() const { return m_calendar; }
    const QList<QStringList>& calendarRows() const { return m_calendar; }
    const std::optional<QDateTime>& syncedAt() const { return m_syncedAt; }
    const std::optional<QDateTime>& calendarAt() const { return m_calendarAt; }
    QString studentNo() const { return m_studentNo; }
    bool connected() const { return m_connected; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    const QList<OisExamResult>& newGrades() const { return m_newGrades; }
    const QHash<qint64, OisTriage>& triages() const { return m_triages; }
    const QHash<qint64, QString>& summaries() const { return m_summaries; }
    QDateTime syncedAtValue() const { return m_syncedAt.value_or(QDateTime()); }

    // Setters for the calendar fetch and the AI triage and summaries; they do
    // not notify or save: the caller does both once it is done.
    void setCalendar(QList<QStringList> rows, std::optional<QDateTime> at);
    void setTriages(QHash<qint64, OisTriage> triages) { m_triages = std::move(triages); }
    void setSummaries(QHash<qint64, QString> summaries) { m_summaries = std::move(summaries); }
    void notify() { Q_EMIT changed(); }

    bool hasData() const { return m_schedule.has_value() || !m_exams.isEmpty(); }
    // Counts disconnects: an operation that started under an older value drops its result.
    quint64 generation() const { return m_generation; }

    // Runs operation() with the busy flag set. An AppError becomes `error`
    // (the session text also clears `connected`) and the result is none; any
    // other failure passes on. A disconnect while it ran drops the result
    // (none, no error). void operations give true on success.
    template <typename F> auto runBusy(F operation);

    QCoro::Task<void> sync();
    void mergeExamResults(const QList<OisExamResult>& results);
    void clearNewGrades() { m_newGrades = {}; }
    void disconnect();
    // For screens: QML cannot reach disconnect() past QObject's own.
    Q_INVOKABLE void disconnectPortal() { disconnect(); }
    void save();
    void restore(const QJsonObject& map);
    // Start-up: reads the record from the box; an unreadable one leaves the
    // controller (partly) empty and writes one debug line.
    void loadFromBox();
    QJsonObject toJson() const;
    // The record as compact JSON text with its keys in their fixed order.
    QByteArray encode() const;

    QCoro::Task<std::optional<QByteArray>> loadCaptcha();
    QCoro::Task<std::optional<QString>> connect(QString number, QString password, QString word);

    QString studentNumber() const;
    QCoro::Task<void> refreshExamPlan(bool force = false);

    QCoro::Task<std::optional<QList<OisMessage>>> loadMessages();
    QCoro::Task<std::optional<OisMessageDetail>> openMessage(qint64 id);
    QCoro::Task<std::optional<QByteArray>> downloadAttachment(QString url);

    // The AI behind triage and summaries, and who is signed in to it: a result
    // that arrives after the signed-in user changed is dropped.
    void setAi(AiChat* ai, std::function<std::optional<QString>()> signedInUser = {});
    // Rates the first 40 unrated messages of the list: the number rated, 0
    // (no call) when none is unrated, none on failure (see `error`).
    QCoro::Task<std::optional<int>> triage(QList<OisMessage> messages);
    // The stored summary (no call), or a new one; none on failure.
    QCoro::Task<std::optional<QString>> summarize(OisMessage message, OisMessageDetail detail);
    std::optional<QString> signedInUser() const;
    // Whether an AI result asked for at `generation` by `user` still belongs here.
    bool ownsAiResult(quint64 generation, const std::optional<QString>& user) const;

    // Clock for syncedAt, plannedAt and the refresh policy (tests move it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    QDateTime now() const { return m_now(); }

Q_SIGNALS:
    void changed();

private:
    void beginBusy();
    // Returns whether the result of an operation started at `generation` still counts.
    bool endBusy(quint64 generation, const std::optional<QString>& appError);
    QCoro::Task<bool> syncStep();
    QCoro::Task<bool> examPlanStep(QString studentNumber);

    template <typename T>
    static QCoro::Task<std::optional<T>> guarded(QPointer<OisController> self, quint64 generation,
                                                 QCoro::Task<T> operation);
    static QCoro::Task<bool> guardedVoid(QPointer<OisController> self, quint64 generation,
                                         QCoro::Task<void> operation);

    OisClient& m_client;
    std::unique_ptr<ExamPlanClient> m_examPlanClient;
    SecureBox* m_box;
    std::optional<ExamPlanSolution> m_examSolution;
    QList<PlannedExam> m_plannedExams;
    std::optional<QDateTime> m_plannedAt;
    std::optional<OisSchedule> m_schedule;
    // The stored record's own order of the schedule's info keys, while
    // loadFromBox restores it (a QJsonObject sorts its keys).
    QStringList m_restoringInfoOrder;
    QList<OisExamResult> m_exams;
    QList<QStringList> m_calendar;
    std::optional<QDateTime> m_syncedAt;
    std::optional<QDateTime> m_calendarAt;
    QString m_studentNo;
    bool m_connected = false;
    bool m_busy = false;
    std::optional<QString> m_error;
    QList<OisExamResult> m_newGrades;
    QHash<qint64, OisTriage> m_triages;
    QHash<qint64, QString> m_summaries;
    quint64 m_generation = 0;
    std::function<QDateTime()> m_now;
    AiChat* m_ai = nullptr;
    std::function<std::optional<QString>()> m_signedInUser;
};

template <typename T>
QCoro::Task<std::optional<T>> OisController::guarded(QPointer<OisController> self, quint64 generation,
                                                     QCoro::Task<T> operation) {
    std::optional<T> result;
    std::optional<QString> appError;
    std::exception_ptr other;
    try {
        result.emplace(co_await std::move(operation));
    } catch (const AppError& e) {
        appError = e.message();
    } catch (...) {
        other = std::current_exception();
    }
    const bool current = self && self->endBusy(generation, other ? std::nullopt : appError);
    if (other)
        std::rethrow_exception(other);
    if (!current || appError)
        co_return std::nullopt;
    co_return result;
}

template <typename F> auto OisController::runBusy(F operation) {
    using TaskType = std::invoke_result_t<F&>;
    using T = typename TaskType::value_type;
    const quint64 started = m_generation;
    beginBusy();
    if constexpr (std::is_void_v<T>)
        return guardedVoid(QPointer<OisController>(this), started, operation());
    else
        return guarded<T>(QPointer<OisController>(this), started, operation());
}

} // namespace zv
