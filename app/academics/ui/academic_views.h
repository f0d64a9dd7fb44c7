#pragma once

#include "academics/ui/academic_calendar.h"
#include "portal/ois_controller.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zv {

// What the timetable, exam results and calendar screens show, computed from
// the portal controller and "now" (an injected clock in tests, else the
// current time at each rebuild). Every change of the controller rebuilds.
// Subclasses derive from zv::PortalView by its full name: Qt 6.4's type registrar
// finds a QML base type only under the name the class is registered with.
class PortalView : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject* controller READ controllerObject WRITE setController NOTIFY changed)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit PortalView(QObject* parent = nullptr) : QObject(parent) {}
    QObject* controllerObject() const;
    void setController(QObject* controller);
    OisController* controller() const { return m_controller; }
    // An invalid time follows the clock.
    QDateTime now() const;
    void setNow(const QDateTime& now);
    void setClock(std::function<QDateTime()> clock);
    bool busy() const;

    // Recomputes every text (also a new "now" for views without a timer).
    Q_INVOKABLE void rebuild() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    QPointer<OisController> m_controller;
    QMetaObject::Connection m_connection;
    QDateTime m_now;
    std::function<QDateTime()> m_clock;
};

class TimetableView : public zv::PortalView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool hasSlots READ hasSlots NOTIFY changed)
    Q_PROPERTY(QVariantMap nextClass READ nextClassMap NOTIFY changed)
    Q_PROPERTY(int dayCount READ dayCount NOTIFY changed)
    Q_PROPERTY(int todayIndex READ todayIndex NOTIFY changed)
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    Q_PROPERTY(QVariantList courses READ courses NOTIFY changed)
    Q_PROPERTY(QString advisor READ advisor NOTIFY changed)

public:
    using PortalView::PortalView;
    QString subtitle() const;
    bool hasSlots() const;
    // Empty when there is none; else title, course, detail, current.
    QVariantMap nextClassMap() const;
    int dayCount() const;
    int todayIndex() const;
    // Per day: name, today, slots (time, title, detail).
    QVariantList days() const;
    // Per course: badge, tooltip, title, subtitle.
    QVariantList courses() const;
    QString advisor() const;
};

class ExamResultsView : public zv::PortalView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QVariantList results READ results NOTIFY changed)
    // "schedule", "calendar" or "" for the first card.
    Q_PROPERTY(QString firstCard READ firstCard NOTIFY changed)
    Q_PROPERTY(QString scheduleTitle READ scheduleTitle NOTIFY changed)
    Q_PROPERTY(bool draft READ draft NOTIFY changed)
    Q_PROPERTY(QVariantList plannedExams READ plannedExams NOTIFY changed)
    Q_PROPERTY(QVariantList upcomingDates READ upcomingDates NOTIFY changed)

public:
    using PortalView::PortalView;
    QString subtitle() const;
    // Per course: code, name, announced, rows (cell texts joined).
    QVariantList results() const;
    QString firstCard() const;
    QString scheduleTitle() const;
    bool draft() const;
    // Per exam: day, title, when, where, relative, past.
    QVariantList plannedExams() const;
    // At most 6: title, when, relative, exam.
    QVariantList upcomingDates() const;

    // The exam timetable (not forced), then the calendar when stale, if the
    // page still shows. Called once after the first frame.
    Q_INVOKABLE void firstFrame();
    Q_INVOKABLE void refreshExamPlan();

    CalendarSource calendarSource;
};

class CalendarView : public zv::PortalView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasRows READ hasRows NOTIFY changed)
    Q_PROPERTY(QVariantMap next READ next NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    using PortalView::PortalView;
    QString subtitle() const;
    QString errorText() const;
    bool hasRows() const;
    // Empty when no row lies ahead; else title and subtitle.
    QVariantMap next() const;
    // Per row: text, past.
    QVariantList rows() const;

    Q_INVOKABLE void firstFrame();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openSite();

    CalendarSource calendarSource;
};

// One row of exam-result cells as shown: the non-empty cells joined by "   ·   ".
QString examRowText(const QStringList& cells);

} // namespace zv
