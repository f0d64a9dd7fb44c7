#pragma once

#include "academics/course_store.h"
#include "portal/ois_controller.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zv {

// The absence limit of a course: 30 % of 14 weeks of its weekly hours
// (3 when the timetable gives none), rounded down.
int absenceLimit(double weeklyHours);
// Weekly hours of a course: the readable slots of that exact code.
double weeklyHours(const std::optional<OisSchedule>& timetable, const QString& code);
// "2 KB" below 1 MiB (rounded up), else "1,5 MB".
QString formatFileSize(qint64 bytes);

// Common wiring of the course screens: the store, the portal controller and
// the signed-in state as the page binds them; every change rebuilds.
// Subclasses derive from zv::CourseViewBase by its full name: Qt 6.4's type registrar
// finds a QML base type only under the name the class is registered with.
class CourseViewBase : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject* store READ storeObject WRITE setStore NOTIFY changed)
    Q_PROPERTY(QObject* portal READ portalObject WRITE setPortal NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)

public:
    explicit CourseViewBase(QObject* parent = nullptr) : QObject(parent) {}
    QObject* storeObject() const { return m_store.data(); }
    void setStore(QObject* store);
    QObject* portalObject() const { return m_portal.data(); }
    void setPortal(QObject* portal);
    CourseStore* store() const { return m_store; }
    OisController* portal() const { return m_portal; }
    QString error() const { return m_store ? m_store->errorText() : QString(); }
    bool loading() const { return m_store && m_store->loading(); }

Q_SIGNALS:
    void changed();
    // A message for the snack bar (4 s).
    void snack(const QString& text);

private:
    QPointer<CourseStore> m_store;
    QPointer<OisController> m_portal;
    QMetaObject::Connection m_storeConnection;
    QMetaObject::Connection m_portalConnection;
};

// The courses section: the merged list as cards, and the add-course flow.
class CoursesView : public zv::CourseViewBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn WRITE setSignedIn NOTIFY changed)
    Q_PROPERTY(bool portalVisible READ portalVisible WRITE setPortalVisible NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool showFetch READ showFetch NOTIFY changed)
    Q_PROPERTY(bool showProgress READ showProgress NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)

public:
    using CourseViewBase::CourseViewBase;
    bool signedIn() const { return m_signedIn; }
    void setSignedIn(bool on);
    bool portalVisible() const { return m_portalVisible; }
    void setPortalVisible(bool on);
    QString subtitle() const;
    bool showFetch() const;
    bool showProgress() const;
    bool showEmpty() const;
    // Per course: code, name, teacher, credit, manual, badge, tooltip, subtitle.
    QVariantList entries() const;
    QList<CourseEntry> courseList() const;

    // The refresh after the first frame: only when signed in.
    Q_INVOKABLE void firstFrame();
    Q_INVOKABLE void refresh();
    // Ends with refreshed() either way (the pull-to-refresh waits for it).
    QCoro::Task<void> refreshTask();
    Q_INVOKABLE void addCourse(const QString& code, const QString& name);
    QCoro::Task<void> addCourseTask(QString code, QString name);
    // Syncs a connected portal; false when a connection is needed first.
    Q_INVOKABLE bool fetchFromPortal();

Q_SIGNALS:
    void refreshed();

private:
    bool m_signedIn = false;
    bool m_portalVisible = false;
};

// One course's page: absences against the limit, notes, PDFs and analyses.
class CourseDetailView : public zv::CourseViewBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString courseCode READ courseCode WRITE setCourseCode NOTIFY changed)
    Q_PROPERTY(bool isAdmin READ isAdmin WRITE setIsAdmin NOTIFY changed)
    // Whether the portal features are shown: only then is a timetable course
    // a portal course here (the absence limit reads the timetable either way).
    Q_PROPERTY(bool portalVisible READ portalVisible WRITE setPortalVisible NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString detailLine READ detailLine NOTIFY changed)
    Q_PROPERTY(bool manual READ manual NOTIFY changed)
    Q_PROPERTY(int absence READ absence NOTIFY changed)
    Q_PROPERTY(int limit READ limit NOTIFY changed)
    Q_PROPERTY(QString absenceText READ absenceText NOTIFY changed)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
    // "ok", "low" or "none".
    Q_PROPERTY(QString remainingLevel READ remainingLevel NOTIFY changed)
    Q_PROPERTY(QString infoLine READ infoLine NOTIFY changed)
    Q_PROPERTY(QVariantList files READ files NOTIFY changed)
    Q_PROPERTY(QVariantList analyses READ analyses NOTIFY changed)

public:
    using CourseViewBase::CourseViewBase;
    // Starts writing the notes at once (pending edit or not).
    ~CourseDetailView() override;

    QString courseCode() const { return m_code; }
    void setCourseCode(const QString& code);
    bool isAdmin() const { return m_admin; }
    void setIsAdmin(bool on);
    bool portalVisible() const { return m_portalVisible; }
    void setPortalVisible(bool on);
    CourseEntry entry() const;
    QString name() const { return entry().name; }
    QString detailLine() const;
    bool manual() const { return entry().manual; }
    int absence() const;
    int limit() const;
    QString absenceText() const;
    QString remainingText() const;
    QString remainingLevel() const;
    QString infoLine() const;
    // Per file: id, name, meta (size · date · place).
    QVariantList files() const;
    // Per analysis: id, fileName, date.
    QVariantList analyses() const;

    // The notes as stored when the page opened.
    Q_INVOKABLE QString initialNotes() const;
    Q_INVOKABLE void editNotes(const QString& text);
    Q_INVOKABLE void changeAbsence(int delta);
    Q_INVOKABLE void openFile(const QString& fileId);
    Q_INVOKABLE void analyseFile(const QString& fileId);
    Q_INVOKABLE void deleteFile(const QString& fileId);
    Q_INVOKABLE void deleteAnalysis(const QString& id);
    // A picked file (a local path or a file: URL).
    Q_INVOKABLE void addPdf(const QVariant& picked);
    Q_INVOKABLE void removeCourse();
    Q_INVOKABLE QVariantMap analysisResult(const QString& id) const;

    QCoro::Task<void> openTask(QString fileId, bool analyse);
    QCoro::Task<void> addPdfTask(QString path);
    QCoro::Task<void> removeTask();

Q_SIGNALS:
    void viewerRequested(const QString& path, const QString& title);
    void analysisRequested(const QString& fileName, const QString& path);
    void closeRequested();

private:
    std::optional<CourseFile> fileById(const QString& id) const;
    QString m_code;
    bool m_admin = false;
    bool m_portalVisible = false;
    mutable std::optional<CourseEntry> m_entry;
};

} // namespace zv
