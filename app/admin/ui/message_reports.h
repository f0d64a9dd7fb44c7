#pragma once

#include "admin/admin_service.h"
#include "admin/ui/admin_section.h"

#include <QHash>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zv {

namespace complaint_text {
inline const QString messageDeleted = QStringLiteral("Mesaj silindi.");
}

// "Açık", "Çözüldü", "Reddedildi"; any other status as itself.
QString complaintStatusLabel(const QString& status);
// "@reporter → @sender · room" with "?" for unknown users and "özel mesaj"
// for a direct message.
QString complaintHeader(const MessageReport& report, const QHash<QString, QString>& usernames);
// The user ids to look up: each reporter, then each sender that is present.
QStringList complaintUserIds(const QList<MessageReport>& reports);
// The Turkish name of an audit action id the server writes ("set_suspended"
// → "Askıya alma/kaldırma"); an id it does not know, as it is.
QString auditActionLabel(const QString& action);
// The audit row's title ("action — target", the action by its Turkish name)
// and subtitle ("@actor · time · detail").
QString auditTitle(const AuditEntry& entry);
// A row's detail as shown: a switch's true/false named as the direction it was turned.
QString auditDetailText(const QString& action, const QString& detail);
QString auditSubtitle(const AuditEntry& entry);

// The tab "Şikayetler".
class MessageReportsModel : public zv::AdminSection {
    Q_OBJECT
    QML_ELEMENT
    // {id, header, statusLabel, amber, snapshot, meta, open, canDelete, messageId}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit MessageReportsModel(QObject* parent = nullptr);
    QVariantList rows() const { return value().toList(); }

    // status: "resolved" or "dismissed".
    QCoro::Task<bool> resolveTask(qint64 reportId, QString status);
    // Deletes the reported message, then marks the complaint resolved; when
    // the second step fails the complaint stays open with its buttons.
    QCoro::Task<bool> deleteMessageTask(qint64 reportId);
    Q_INVOKABLE void resolve(qint64 reportId, const QString& status);
    Q_INVOKABLE void deleteMessage(qint64 reportId);

protected:
    QCoro::Task<QVariant> fetch(const AdminService& service) override;
};

// The tab "Kayıtlar": read only.
class AuditLogModel : public zv::AdminSection {
    Q_OBJECT
    QML_ELEMENT
    // {title, subtitle}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit AuditLogModel(QObject* parent = nullptr);
    QVariantList rows() const { return value().toList(); }

protected:
    QCoro::Task<QVariant> fetch(const AdminService& service) override;
};

} // namespace zv
