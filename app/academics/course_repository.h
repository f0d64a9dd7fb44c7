#pragma once

#include "core/errors/app_error.h"

#include "academics/course_types.h"

#include <QByteArray>
#include <QCoroTask>

#include <exception>
#include <optional>

namespace zv {

class BackendClient;

// The text of a course operation the server refused by filtering it away.
QString courseAccessDeniedText();

// Turns a backend or network failure of a course operation into the AppError
// the user sees; anything else (an AppError included) comes back unchanged.
std::exception_ptr mapCourseBackendError(std::exception_ptr failure);

// A random UUID (version 4) from the system's secure random source.
QString uuidV4();

// Stateless backend access of the course features: course_data, course_files,
// course_analyses and the bucket course-pdfs. Every failure goes through
// mapCourseBackendError.
// A row to delete that another device removed first: the list is out of date, not wrong.
class CourseRowGoneError : public AppError {
public:
    using AppError::AppError;
};

// The signed-in account changed between two requests of one operation: the
// rest is not sent under the new account.
class CourseAccountChangedError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("AccountChanged"); }
};

class CourseRepository {
public:
    explicit CourseRepository(BackendClient* client) : m_client(client) {}

    // The signed-in user's id; AppError "Önce giriş yapmalısın." without one.
    QString currentUserId() const;
    // The signed-in user's id, or none.
    std::optional<QString> signedInUser() const;

    QCoro::Task<QList<CourseData>> fetchCourseData() const;
    QCoro::Task<QList<CourseFile>> fetchFiles() const;
    QCoro::Task<QList<CourseAnalysis>> fetchAnalyses() const;
    QCoro::Task<void> upsertCourseData(CourseData row) const;
    QCoro::Task<void> deleteCourseData(QString code) const;
    QCoro::Task<CourseAnalysis> insertAnalysis(QString code, QString fileName, QJsonObject result) const;
    QCoro::Task<void> deleteAnalysis(QString id) const;
    // Uploads the file and stores its row; a row that cannot be stored takes
    // the uploaded object with it.
    QCoro::Task<CourseFile> uploadPdf(QString code, QString path, QString displayName) const;
    QCoro::Task<void> deleteFile(CourseFile file) const;
    // The object of a file; a body whose length is not the row's known size is refused
    // as an incomplete download.
    QCoro::Task<QByteArray> downloadPdf(CourseFile file) const;

    static CourseData courseDataFromRow(const QJsonObject& row);
    static CourseFile courseFileFromRow(const QJsonObject& row);
    static CourseAnalysis courseAnalysisFromRow(const QJsonObject& row);

private:
    // A delete that changed no row still answers success: either the row is gone already
    // (CourseRowGoneError with goneText) or the server's rules kept it (access denied).
    QCoro::Task<void> confirmDeleted(QJsonValue answer, QString table, QString column, QString value,
                                     QString goneText) const;
    // Throws CourseAccountChangedError unless `user` is still the one signed in.
    void requireSameUser(const std::optional<QString>& user) const;
    // The signed-in user's rows of a table (by creation time when asked), parsed; failures mapped.
    template <typename T>
    QCoro::Task<QList<T>> ownRows(QString table, bool byCreation, T (*parse)(const QJsonObject&)) const;

    BackendClient* m_client;
};

} // namespace zv
