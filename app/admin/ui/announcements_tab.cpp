/*
 * Turns announcements into row maps for QML and sends publish, on/off and delete requests to the
 * admin service. An invokable spawns a task, the task wraps one service call in an AdminAction,
 * and change() runs it with a follow-up that reloads the list and then the session's
 * announcements. The model can be destroyed while a request is pending, so the coroutines that use
 * it after a wait hold a QPointer and test it first.
 */
#include "announcements_tab.h"

#include "account/session_controller.h"
#include "core/ui/date_format.h"
#include "core/ui/scopes.h"
#include "platform/async/spawn.h"

namespace zv {

AdminAnnouncementsModel::AdminAnnouncementsModel(QObject* parent) : AdminSection(parent) {}

void AdminAnnouncementsModel::setSession(SessionController* session) {
    m_session = session;
}

// Looked up on first use and kept. A controller given to setSession() wins, because the lookup
// runs only while the pointer is null. The QPointer clears itself when the controller is
// destroyed, so the next call looks again; the result can be null and callers must test it.
SessionController* AdminAnnouncementsModel::session() {
    if (!m_session)
        m_session = scopeFor<SessionController>(this, scope_names::session);
    return m_session;
}

QCoro::Task<QVariant> AdminAnnouncementsModel::fetch(const AdminService& service) {
    const QList<AdminAnnouncement> items = co_await service.announcements();
    QVariantList rows;
    for (const AdminAnnouncement& a : items)
        rows << QVariantMap{{QStringLiteral("id"), a.id},
                            {QStringLiteral("title"), a.title},
                            {QStringLiteral("body"), a.body},
                            {QStringLiteral("active"), a.active},
                            {QStringLiteral("date"), formatDate(a.createdAt)},
                            {QStringLiteral("tooltip"),
                             a.active ? announcement_text::activeTip : announcement_text::inactiveTip}};
    co_return rows;
}

QCoro::Task<void> AdminAnnouncementsModel::reloadAndRefreshFeed() {
    QPointer<AdminAnnouncementsModel> self(this);
    co_await load();
    // session() reads members, so it must not run once the model has been destroyed during the
    // load.
    if (!self)
        co_return;
    if (SessionController* s = session())
        co_await s->refreshAnnouncements();
}

namespace {
// The pointer is a by-value parameter, so the coroutine frame owns its copy and does not depend on
// the lambda in change() that started it.
QCoro::Task<void> reloadThenFeed(QPointer<AdminAnnouncementsModel> self) {
    if (self)
        co_await self->reloadAndRefreshFeed();
}
} // namespace

QCoro::Task<bool> AdminAnnouncementsModel::change(AdminAction action, std::optional<QString> successText) {
    QPointer<AdminAnnouncementsModel> self(this);
    AdminReload after = [self] { return reloadThenFeed(self); };
    const AdminContext where = context();
    co_return co_await runAdminAction(where, std::move(action), std::move(successText), std::move(after));
}

QCoro::Task<bool> AdminAnnouncementsModel::publishTask(QString title, QString body) {
    const QString t = title.trimmed();
    const QString b = body.trimmed();
    // A title of three spaces trims to empty and ends here, before any action exists, so neither a
    // message nor a reload follows.
    if (t.isEmpty() || b.isEmpty())
        co_return false;
    AdminAction action = [t, b](const AdminService& s) { return s.publishAnnouncement(t, b); };
    std::optional<QString> success = announcement_text::published;
    co_return co_await change(std::move(action), std::move(success));
}

QCoro::Task<bool> AdminAnnouncementsModel::setActiveTask(qint64 id, bool active) {
    AdminAction action = [id, active](const AdminService& s) { return s.setAnnouncementActive(id, active); };
    // Left empty on purpose: unlike publishing and deleting, the switch passes no success text.
    std::optional<QString> silent;
    co_return co_await change(std::move(action), std::move(silent));
}

QCoro::Task<bool> AdminAnnouncementsModel::deleteTask(qint64 id) {
    AdminAction action = [id](const AdminService& s) { return s.deleteAnnouncement(id); };
    std::optional<QString> success = announcement_text::deleted;
    co_return co_await change(std::move(action), std::move(success));
}

namespace {
QCoro::Task<void> publishAndTell(QPointer<AdminAnnouncementsModel> self, QString title, QString body) {
    if (!self)
        co_return;
    const bool ok = co_await self->publishTask(title, body);
    // The tab may have closed during the send, hence the second test. After a failure no signal
    // goes out, so the form keeps its text.
    if (ok && self)
        Q_EMIT self->published();
}
} // namespace

void AdminAnnouncementsModel::publish(const QString& title, const QString& body) {
    spawn(publishAndTell(this, title, body));
}

void AdminAnnouncementsModel::setActive(qint64 id, bool active) {
    spawn(setActiveTask(id, active));
}

void AdminAnnouncementsModel::deleteAnnouncement(qint64 id) {
    spawn(deleteTask(id));
}

} // namespace zv
