#pragma once

#include "admin/admin_service.h"
#include "admin_tab_model.h"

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
// The audit row's title ("action — target") and subtitle ("@actor · time · detail").
QString auditTitle(const AuditEntry& entry);
QString auditSubtitle(const AuditEntry& entry);

// The tab "Şikayetler".
class MessageReportsModel : public AdminTabModel {
    Q_OBJECT
    QML_ELEMENT
    // {id, header, statusLabel, amber, snapshot, meta, open, canDelete}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    explicit MessageReportsModel(QObject* parent = nullptr);
    MessageReportsModel(AdminService* service, SnackBar* snackBar, QObject* parent = nullptr);

    QVariantList rows() const;
    const QList<MessageReport>& reports() const { return m_reports; }

    // status: "resolved" or "dismissed".
    QCoro::Task<bool> resolveTask(qint64 reportId, QString status);
    // Deletes the reported message, then marks the complaint resolved; when
    // the second step fails the complaint stays open with its buttons.
    QCoro::Task<bool> deleteMessageTask(qint64 reportId);
    Q_INVOKABLE void resolve(qint64 reportId, const QString& status);
    Q_INVOKABLE void deleteMessage(qint64 reportId);

protected:
    QCoro::Task<Commit> fetch(AdminService& service) override;

private:
    QList<MessageReport> m_reports;
    QHash<QString, QString> m_usernames;
};

// The tab "Kayıtlar": read only.
class AuditLogModel : public AdminTabModel {
    Q_OBJECT
    QML_ELEMENT
    // {title, subtitle}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    explicit AuditLogModel(QObject* parent = nullptr);
    AuditLogModel(AdminService* service, SnackBar* snackBar, QObject* parent = nullptr);
    QVariantList rows() const;

protected:
    QCoro::Task<Commit> fetch(AdminService& service) override;

private:
    QList<AuditEntry> m_entries;
};

} // namespace zv
