#include "message_reports.h"

#include "core/ui/date_format.h"
#include "platform/async/spawn.h"

namespace zv {

QString complaintStatusLabel(const QString& status) {
    if (status == QLatin1String("open"))
        return QStringLiteral("Açık");
    if (status == QLatin1String("resolved"))
        return QStringLiteral("Çözüldü");
    if (status == QLatin1String("dismissed"))
        return QStringLiteral("Reddedildi");
    return status;
}

QString complaintHeader(const MessageReport& report, const QHash<QString, QString>& usernames) {
    const QString unknown = QStringLiteral("?");
    const QString sender = report.sender ? usernames.value(*report.sender, unknown) : unknown;
    return QStringLiteral("@%1 → @%2 · %3")
        .arg(usernames.value(report.reporter, unknown), sender,
             report.room.value_or(QStringLiteral("özel mesaj")));
}

QStringList complaintUserIds(const QList<MessageReport>& reports) {
    QStringList ids;
    for (const MessageReport& r : reports) {
        ids << r.reporter;
        if (r.sender)
            ids << *r.sender;
    }
    return ids;
}

QString auditTitle(const AuditEntry& entry) {
    return entry.target ? entry.action + QStringLiteral(" — ") + *entry.target : entry.action;
}

QString auditSubtitle(const AuditEntry& entry) {
    QStringList parts{QLatin1Char('@') + entry.actorName.value_or(QStringLiteral("?")),
                      formatDateTime(entry.createdAt)};
    if (entry.detail)
        parts << *entry.detail;
    return parts.join(QStringLiteral(" · "));
}

MessageReportsModel::MessageReportsModel(QObject* parent) : AdminTabModel(parent) {}

MessageReportsModel::MessageReportsModel(AdminService* service, SnackBar* snackBar, QObject* parent)
    : AdminTabModel(service, snackBar, parent) {}

QVariantList MessageReportsModel::rows() const {
    QVariantList out;
    for (const MessageReport& r : m_reports) {
        const bool open = r.status == QLatin1String("open");
        out << QVariantMap{
            {QStringLiteral("id"), r.id},
            {QStringLiteral("header"), complaintHeader(r, m_usernames)},
            {QStringLiteral("statusLabel"), complaintStatusLabel(r.status)},
            {QStringLiteral("amber"), open},
            {QStringLiteral("snapshot"), r.snapshot},
            {QStringLiteral("meta"),
             QStringLiteral("Neden: ") + r.reason + QStringLiteral(" · ") + formatDateTime(r.createdAt)},
            {QStringLiteral("open"), open},
            {QStringLiteral("canDelete"), open && r.room.has_value() && r.messageId.has_value()}};
    }
    return out;
}

QCoro::Task<AdminTabModel::Commit> MessageReportsModel::fetch(AdminService& service) {
    QPointer<MessageReportsModel> self(this);
    const QList<MessageReport> reports = co_await service.messageReports();
    const QHash<QString, QString> names = co_await service.usernames(complaintUserIds(reports));
    Commit commit = [self, reports, names] {
        if (!self)
            return;
        self->m_reports = reports;
        self->m_usernames = names;
        Q_EMIT self->rowsChanged();
    };
    co_return commit;
}

QCoro::Task<bool> MessageReportsModel::resolveTask(qint64 reportId, QString status) {
    Action action = [reportId, status](AdminService& s) { return s.resolveReport(reportId, status); };
    const QString success = QString();
    Step after = reloadStep();
    co_return co_await runAction(std::move(action), success, std::move(after));
}

QCoro::Task<bool> MessageReportsModel::deleteMessageTask(qint64 reportId) {
    std::optional<qint64> messageId;
    for (const MessageReport& r : m_reports)
        if (r.id == reportId && r.room)
            messageId = r.messageId;
    if (!messageId)
        co_return false;
    QPointer<MessageReportsModel> self(this);
    const qint64 mid = *messageId;
    Action remove = [mid](AdminService& s) { return s.deleteMessage(mid); };
    const QString silent;
    Step noReload;
    const bool removed = co_await runAction(std::move(remove), silent, std::move(noReload));
    if (!removed || !self)
        co_return false;
    Action close = [reportId](AdminService& s) {
        return s.resolveReport(reportId, QStringLiteral("resolved"));
    };
    const QString success = complaint_text::messageDeleted;
    Step after = reloadStep();
    co_return co_await runAction(std::move(close), success, std::move(after));
}

void MessageReportsModel::resolve(qint64 reportId, const QString& status) {
    spawn(resolveTask(reportId, status));
}

void MessageReportsModel::deleteMessage(qint64 reportId) {
    spawn(deleteMessageTask(reportId));
}

AuditLogModel::AuditLogModel(QObject* parent) : AdminTabModel(parent) {}

AuditLogModel::AuditLogModel(AdminService* service, SnackBar* snackBar, QObject* parent)
    : AdminTabModel(service, snackBar, parent) {}

QVariantList AuditLogModel::rows() const {
    QVariantList out;
    for (const AuditEntry& e : m_entries)
        out << QVariantMap{{QStringLiteral("title"), auditTitle(e)},
                           {QStringLiteral("subtitle"), auditSubtitle(e)}};
    return out;
}

QCoro::Task<AdminTabModel::Commit> AuditLogModel::fetch(AdminService& service) {
    QPointer<AuditLogModel> self(this);
    const QList<AuditEntry> entries = co_await service.auditLog();
    Commit commit = [self, entries] {
        if (!self)
            return;
        self->m_entries = entries;
        Q_EMIT self->rowsChanged();
    };
    co_return commit;
}

} // namespace zv
