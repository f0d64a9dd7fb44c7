#pragma once

#include "academics/course_repository.h"
#include "academics/course_types.h"
#include "platform/async/account_guard.h"
#include "platform/prefs/preferences_store.h"
#include "portal/ois_types.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <exception>
#include <memory>
#include <optional>

namespace zv {

struct AnalysisResult;

// Everything the user keeps per course: course rows (manual courses, notes,
// absences) on the backend, cloud and device PDFs, and saved analyses. What
// the backend answers after the signed-in account changed (or after
// clearCloudData) is dropped; device PDFs are this machine's and stay.
class CourseStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)

public:
    static inline const QString localFilesKey = QStringLiteral("courses.localFiles.v1");
    static constexpr qint64 maxPdfBytes = 20 * 1024 * 1024;
    static constexpr int maxAbsence = 500;
    static constexpr int noteSaveDelayMs = 800;

    // Reads courses.localFiles.v1 at once when a preferences store is given.
    // `pdfFolder` overrides the per-user "course-pdfs" folder (tests).
    CourseStore(CourseRepository repository, PreferencesStore* prefs, QString pdfFolder = {},
                QObject* parent = nullptr);
    ~CourseStore() override;

    const QHash<QString, CourseData>& courses() const { return m_courses; }
    const QList<CourseFile>& cloudFiles() const { return m_cloudFiles; }
    const QList<CourseFile>& deviceFiles() const { return m_deviceFiles; }
    const QList<CourseAnalysis>& analyses() const { return m_analyses; }
    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }

    CourseData courseData(const QString& code) const;
    QList<CourseFile> filesOf(const QString& code) const;
    QList<CourseAnalysis> analysesOf(const QString& code) const;
    // The folder of device copies and cached cloud PDFs, created when missing.
    QString localPdfDir() const;

    QCoro::Task<void> refresh();
    QCoro::Task<bool> addCourse(QString code, QString name);
    QCoro::Task<void> removeCourse(QString code);
    void updateNotes(const QString& code, const QString& text);
    QCoro::Task<void> flushNotes(QString code);
    QCoro::Task<void> changeAbsence(QString code, int delta);
    QCoro::Task<void> addPdf(QString code, QString path, QString displayName, bool cloud);
    QCoro::Task<std::optional<QString>> openPdf(CourseFile file);
    QCoro::Task<void> deletePdf(CourseFile file);
    QCoro::Task<std::optional<CourseAnalysis>> saveAnalysis(QString code, QString fileName,
                                                            const AnalysisResult& result);
    QCoro::Task<void> deleteAnalysis(QString id);
    void saveLocalFiles();
    QCoro::Task<void> saveOverUnreadable();
    void clearCloudData();

    // Notes typed but not yet stored, by course code.
    const QHash<QString, QString>& pendingNotes() const { return m_pendingNotes; }
    bool hasNoteTimer(const QString& code) const { return m_noteTimers.contains(code); }

    // QML side: courses by code, files and analyses by id. Results arrive
    // through the store's state and `pdfOpened`.
    Q_INVOKABLE QVariantMap courseItem(const QString& code) const;
    Q_INVOKABLE QVariantList filesItems(const QString& code) const;
    Q_INVOKABLE QVariantList analysesItems(const QString& code) const;
    // The merged course list for the pickers; a null `portal` (an
    // OisController) leaves the timetable out.
    Q_INVOKABLE QVariantList courseEntryItems(QObject* portal) const;
    Q_INVOKABLE void refreshItem();
    Q_INVOKABLE void addCourseItem(const QString& code, const QString& name);
    Q_INVOKABLE void removeCourseItem(const QString& code);
    Q_INVOKABLE void updateNotesItem(const QString& code, const QString& text) { updateNotes(code, text); }
    Q_INVOKABLE void flushNotesItem(const QString& code);
    Q_INVOKABLE void changeAbsenceItem(const QString& code, int delta);
    Q_INVOKABLE void addPdfItem(const QString& code, const QString& path, const QString& name, bool cloud);
    Q_INVOKABLE void openPdfItem(const QString& fileId);
    Q_INVOKABLE void deletePdfItem(const QString& fileId);
    Q_INVOKABLE void deleteAnalysisItem(const QString& id);

    static QString encodeLocalFiles(const QList<CourseFile>& files);
    // Throws FormatException for a list that is not of the stored form.
    static QList<CourseFile> decodeLocalFiles(const QString& text);

Q_SIGNALS:
    void changed();
    void pdfOpened(const QString& fileId, const QString& path);

private:
    // The guard's ending: an AppError becomes `error`, listeners are told
    // once, anything else is thrown on. True when the operation succeeded.
    bool finishGuarded(std::exception_ptr failure);
    // After a delete of a row another device had removed: reload, then say what happened.
    QCoro::Task<void> refreshAfterGone(QString text);
    std::optional<CourseFile> fileById(const QString& id) const;
    // Path of a PDF named after its id, or none for an id that is no UUID and not all digits.
    std::optional<QString> pdfPathFor(const QString& id) const;
    bool isInsidePdfDir(const QString& path) const;
    QString newDeviceId();

    CourseRepository m_repository;
    PreferencesStore* m_prefs;
    QString m_pdfFolder;
    QHash<QString, CourseData> m_courses;
    QList<CourseFile> m_cloudFiles;
    QList<CourseFile> m_deviceFiles;
    QList<CourseAnalysis> m_analyses;
    QHash<QString, QTimer*> m_noteTimers;
    QHash<QString, QString> m_pendingNotes;
    AccountGuard m_account;
    bool m_loading = false;
    AccountGuard::Ticket m_loadingFor; // the account the running refresh reads for
    quint64 m_refreshSerial = 0;
    bool m_loaded = false;
    std::optional<QString> m_error;
    std::optional<QString> m_unreadableLocalFiles;
    qint64 m_lastDeviceId = 0;
};

// The merged course list: timetable courses first (a later one of the same
// code wins), then manual rows the timetable lacks; sorted by code in plain
// UTF-16 order.
QList<CourseEntry> courseEntries(const CourseStore& store,
                                 const std::optional<QList<TimetableCourse>>& timetable);
// The same over the portal's timetable (OisController::schedule()).
QList<CourseEntry> courseEntries(const CourseStore& store, const std::optional<OisSchedule>& timetable);
QList<CourseEntry> courseEntries(const CourseStore& store, std::nullopt_t);

} // namespace zv
