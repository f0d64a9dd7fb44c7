#pragma once

#include "admin/ui/admin_section.h"

#include <QPointer>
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
class AdminAnnouncementsModel : public zv::AdminSection {
    Q_OBJECT
    QML_ELEMENT
    // {id, title, body, active, date, tooltip}, newest first.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The server's limits; the form cuts typing and pasting beyond them.
    Q_PROPERTY(int titleLimit READ titleLimit CONSTANT)
    Q_PROPERTY(int bodyLimit READ bodyLimit CONSTANT)

public:
    static constexpr int kTitleLimit = 200;
    static constexpr int kBodyLimit = 5000;

    explicit AdminAnnouncementsModel(QObject* parent = nullptr);
    int titleLimit() const { return kTitleLimit; }
    int bodyLimit() const { return kBodyLimit; }

    QVariantList rows() const { return value().toList(); }
    // Tests hand in the session controller; screens use SessionScope's.
    void setSession(SessionController* session);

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
    QCoro::Task<QVariant> fetch(const AdminService& service) override;

private:
    SessionController* session();
    QCoro::Task<bool> change(AdminAction action, std::optional<QString> successText);

    QPointer<SessionController> m_session;
};

} // namespace zv
