#include "announcements_tab.h"

#include "account/session_controller.h"
#include "core/ui/date_format.h"
#include "core/ui/scopes.h"
#include "platform/async/spawn.h"

namespace zv {

AnnouncementsTabModel::AnnouncementsTabModel(QObject* parent) : AdminTabModel(parent) {}

AnnouncementsTabModel::AnnouncementsTabModel(AdminService* service, SnackBar* snackBar,
                                             SessionController* session, QObject* parent)
    : AdminTabModel(service, snackBar, parent), m_session(session), m_sessionInjected(true) {}

SessionController* AnnouncementsTabModel::session() {
    if (!m_session && !m_sessionInjected)
        m_session = scopeFor<SessionController>(this, scope_names::session);
    return m_session;
}

QVariantList AnnouncementsTabModel::rows() const {
    QVariantList out;
    for (const AdminAnnouncement& a : m_items)
        out << QVariantMap{{QStringLiteral("id"), a.id},
                           {QStringLiteral("title"), a.title},
                           {QStringLiteral("body"), a.body},
                           {QStringLiteral("active"), a.active},
                           {QStringLiteral("date"), formatDate(a.createdAt)},
                           {QStringLiteral("tooltip"),
                            a.active ? announcement_text::activeTip : announcement_text::inactiveTip}};
    return out;
}

QCoro::Task<AdminTabModel::Commit> AnnouncementsTabModel::fetch(AdminService& service) {
    QPointer<AnnouncementsTabModel> self(this);
    const QList<AdminAnnouncement> items = co_await service.announcements();
    Commit commit = [self, items] {
        if (!self)
            return;
        self->m_items = items;
        Q_EMIT self->rowsChanged();
    };
    co_return commit;
}

namespace {
QCoro::Task<void> reloadThenFeed(QPointer<AnnouncementsTabModel> self) {
    if (self)
        co_await self->reloadAndRefreshFeed();
}
} // namespace

AdminTabModel::Step AnnouncementsTabModel::feedStep() {
    QPointer<AnnouncementsTabModel> self(this);
    return [self] { return reloadThenFeed(self); };
}

QCoro::Task<void> AnnouncementsTabModel::reloadAndRefreshFeed() {
    QPointer<AnnouncementsTabModel> self(this);
    co_await load();
    if (!self)
        co_return;
    if (SessionController* s = session())
        co_await s->refreshAnnouncements();
}

QCoro::Task<bool> AnnouncementsTabModel::publishTask(QString title, QString body) {
    const QString t = title.trimmed();
    const QString b = body.trimmed();
    if (t.isEmpty() || b.isEmpty())
        co_return false;
    Action action = [t, b](AdminService& s) { return s.publishAnnouncement(t, b); };
    const QString success = announcement_text::published;
    Step after = feedStep();
    co_return co_await runAction(std::move(action), success, std::move(after));
}

QCoro::Task<bool> AnnouncementsTabModel::setActiveTask(qint64 id, bool active) {
    Action action = [id, active](AdminService& s) { return s.setAnnouncementActive(id, active); };
    const QString success = QString();
    Step after = feedStep();
    co_return co_await runAction(std::move(action), success, std::move(after));
}

QCoro::Task<bool> AnnouncementsTabModel::deleteTask(qint64 id) {
    Action action = [id](AdminService& s) { return s.deleteAnnouncement(id); };
    const QString success = announcement_text::deleted;
    Step after = feedStep();
    co_return co_await runAction(std::move(action), success, std::move(after));
}

namespace {
QCoro::Task<void> publishAndTell(QPointer<AnnouncementsTabModel> self, QString title, QString body) {
    if (!self)
        co_return;
    const bool ok = co_await self->publishTask(title, body);
    if (ok && self)
        Q_EMIT self->published();
}
} // namespace

void AnnouncementsTabModel::publish(const QString& title, const QString& body) {
    spawn(publishAndTell(this, title, body));
}

void AnnouncementsTabModel::setActive(qint64 id, bool active) {
    // The switch shows the loaded value; refresh it so a refused change snaps back.
    Q_EMIT rowsChanged();
    spawn(setActiveTask(id, active));
}

void AnnouncementsTabModel::deleteAnnouncement(qint64 id) {
    spawn(deleteTask(id));
}

} // namespace zv
