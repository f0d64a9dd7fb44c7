#pragma once

#include "admin/admin_service.h"
#include "admin_tab_model.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zv {

class SessionController;

namespace announcement_text {
inline const QString published = QStringLiteral("Duyuru yayınlandı.");
inline const QString deleted = QStringLiteral("Silindi.");
inline const QString activeTip = QStringLiteral("Yayında (kapatmak için dokun)");
inline const QString inactiveTip = QStringLiteral("Kapalı");
} // namespace announcement_text

// The announcements tab: the list, publishing, the on/off switch and delete.
// After every change the list reloads, then the signed-in user's home feed.
class AnnouncementsTabModel : public AdminTabModel {
    Q_OBJECT
    QML_ELEMENT
    // {id, title, body, active, date, tooltip}, newest first.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    explicit AnnouncementsTabModel(QObject* parent = nullptr);
    AnnouncementsTabModel(AdminService* service, SnackBar* snackBar, SessionController* session,
                          QObject* parent = nullptr);

    QVariantList rows() const;
    const QList<AdminAnnouncement>& announcements() const { return m_items; }

    // Trimmed; a blank title or body sends nothing and answers false.
    QCoro::Task<bool> publishTask(QString title, QString body);
    QCoro::Task<bool> setActiveTask(qint64 id, bool active);
    QCoro::Task<bool> deleteTask(qint64 id);
    // The list, then (if the tab is still there) the home feed.
    QCoro::Task<void> reloadAndRefreshFeed();

    // published() follows a successful publish, so the form can clear.
    Q_INVOKABLE void publish(const QString& title, const QString& body);
    Q_INVOKABLE void setActive(qint64 id, bool active);
    Q_INVOKABLE void deleteAnnouncement(qint64 id);

Q_SIGNALS:
    void published();

protected:
    QCoro::Task<Commit> fetch(AdminService& service) override;

private:
    SessionController* session();
    Step feedStep();

    QList<AdminAnnouncement> m_items;
    QPointer<SessionController> m_session;
    bool m_sessionInjected = false;
};

} // namespace zv
