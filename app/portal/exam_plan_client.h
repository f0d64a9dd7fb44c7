#pragma once

#include "platform/http/http_client.h"
#include "portal/ois_types.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSslCertificate>
#include <QUrl>

#include <optional>

namespace zv {

namespace exam_text {
inline const QString cannotConnect =
    QStringLiteral("Sınav programı sunucusuna bağlanılamadı. İnternetini kontrol et.");
inline const QString noAnswer = QStringLiteral("Sınav programı sunucusu cevap vermedi, sonra tekrar dene.");
inline const QString certificate =
    QStringLiteral("Sınav programı sunucusunun güvenlik sertifikası doğrulanamadı.");
inline const QString unreadable = QStringLiteral("Sınav programı sunucusunun cevabı okunamadı.");
inline const QString tooLarge =
    QStringLiteral("Sınav programı sunucusunun cevabı çok büyük olduğu için alınmadı.");
} // namespace exam_text

struct ExamPlanClientConfig {
    // The service's API base, ending in "/api".
    QUrl baseUrl;
    // Trusted anchors; none: the process-wide trust set.
    std::optional<QList<QSslCertificate>> caCertificates;
    HttpTimeouts timeouts{std::chrono::seconds(15), std::chrono::seconds(20), std::chrono::seconds(20)};
};
ExamPlanClientConfig defaultExamPlanConfig();

// Status and body of one answer: JSON when it parses, else the raw text;
// undefined when the body is empty.
struct ExamPlanAnswer {
    int status = 0;
    QJsonValue body = QJsonValue::Undefined;
    bool accepted() const { return status == 200; }
};

// Client of the outside exam-timetable service (JSON over HTTPS, no login).
// Holds no state; every request has a client of its own.
class ExamPlanClient {
public:
    explicit ExamPlanClient(ExamPlanClientConfig config = defaultExamPlanConfig());

    QCoro::Task<ExamPlanAnswer> request(QByteArray method, QString path,
                                        std::optional<QJsonObject> body = std::nullopt);
    QCoro::Task<std::optional<ExamPlanSolution>> findSolution();
    QCoro::Task<QJsonObject> searchSolution(ExamPlanSolution solution, QJsonObject extra);
    QCoro::Task<QList<PlannedExam>> loadPlannedExams(ExamPlanSolution solution, QString studentNumber);

    const ExamPlanClientConfig& config() const { return m_config; }

private:
    ExamPlanClientConfig m_config;
};

// Text form with white-space runs made one blank and the ends trimmed.
QString serviceText(const QJsonValue& value);
QList<PlannedExam> parsePlannedExams(const QJsonObject& answer, const QString& studentNumber);
std::optional<QPair<QString, int>> guessProgramAndGrade(const QJsonObject& answer);
std::optional<qint64> findProgramId(const QJsonArray& programs, const QString& programCode);
bool comparePlannedExamsByStart(const PlannedExam& a, const PlannedExam& b);

} // namespace zv
