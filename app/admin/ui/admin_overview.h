#pragma once

#include "account/session_controller.h"
#include "admin/ui/admin_section.h"

#include <QPointer>

namespace zv {

// The statistics tiles: columns by width (5 from 800, 3 from 500, else 2)
// and the width of one tile with 12 between tiles.
int overviewColumns(double width);
double overviewTileWidth(double width);
// [{key, label, icon, color, value}] in tile order; a missing or null value shows 0.
QVariantList overviewTiles(const QVariantMap& stats);
// [{name, count, fraction}] from `by_dept` in the order received; "(boş)" for
// a null department, fractions against the largest count (at least 1).
QVariantList departmentBars(const QVariantMap& stats);

// "Genel bakış": admin_stats as {tiles, departments}.
class AdminOverviewModel : public zv::AdminSection {
    Q_OBJECT
    QML_ELEMENT

public:
    using AdminSection::AdminSection;
    Q_INVOKABLE int columns(double width) const { return overviewColumns(width); }
    Q_INVOKABLE double tileWidth(double width) const { return overviewTileWidth(width); }

protected:
    QCoro::Task<QVariant> fetch(const AdminService& service) override;
};

// The switch "OİS herkese açık": the value is the session's flag; apply()
// sends a change (after the screen's confirmation), reads the flag back on
// success and is busy in between.
class OisForEveryoneSwitchModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool value READ value NOTIFY changed)

public:
    explicit OisForEveryoneSwitchModel(QObject* parent = nullptr);

    bool busy() const { return m_busy; }
    bool value() const { return m_session && m_session->oisForEveryone(); }
    // For tests without an engine.
    void setDependencies(AdminContext context, SessionController* session);

    Q_INVOKABLE void apply(bool enabled);
    QCoro::Task<bool> applyTask(bool enabled);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    AdminContext m_context;
    QPointer<SessionController> m_session;
    bool m_busy = false;
};

} // namespace zv
