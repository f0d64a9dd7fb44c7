/*
 * Turns complaints and audit log entries from the admin service into the texts and row maps that
 * two admin tabs show. The free functions do the formatting: they look up Turkish labels and let
 * an id or status without one pass through unchanged. The models call them in fetch(), whose list
 * of maps comes back to QML through rows(). Complaint actions are coroutines that QML starts
 * through void wrappers. Deleting a message relies on the current rows, so the keys fetch() writes
 * and the ones deleteMessageTask() reads must stay the same.
 */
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
    // Stands in both for a sender the report does not carry and for an id that has no entry in
    // usernames.
    const QString unknown = QStringLiteral("?");
    const QString sender = report.sender ? usernames.value(*report.sender, unknown) : unknown;
    // The three-value arg() fills the places in one pass, so a username that itself contains "%3"
    // is shown as it is. Chained arg() calls would replace it with the room.
    return QStringLiteral("@%1 → @%2 · %3")
        .arg(usernames.value(report.reporter, unknown), sender,
             report.room.value_or(QStringLiteral("özel mesaj")));
}

// Duplicates stay in: two reports by one user against the same sender give four ids. The order
// carries no meaning for fetch(), which reads the names back by id.
QStringList complaintUserIds(const QList<MessageReport>& reports) {
    QStringList ids;
    for (const MessageReport& r : reports) {
        ids << r.reporter;
        if (r.sender)
            ids << *r.sender;
    }
    return ids;
}

QString auditActionLabel(const QString& action) {
    // The ids the server writes into audit_log.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("publish_announcement"), QStringLiteral("Duyuru yayınlama")},
        {QStringLiteral("edit_announcement"), QStringLiteral("Duyuru düzenleme")},
        {QStringLiteral("set_announcement_active"), QStringLiteral("Duyuruyu açma/kapatma")},
        {QStringLiteral("delete_announcement"), QStringLiteral("Duyuru silme")},
        {QStringLiteral("set_suspended"), QStringLiteral("Askıya alma/kaldırma")},
        {QStringLiteral("set_admin"), QStringLiteral("Admin yetkisi verme/alma")},
        {QStringLiteral("set_badges"), QStringLiteral("Rozet değiştirme")},
        {QStringLiteral("delete_user"), QStringLiteral("Kullanıcı silme")},
        {QStringLiteral("reset_password"), QStringLiteral("Şifre sıfırlama")},
        {QStringLiteral("dismiss_password_reset"), QStringLiteral("Şifre talebini kapatma")},
        {QStringLiteral("resolve_report"), QStringLiteral("Şikayeti sonuçlandırma")},
        {QStringLiteral("delete_message"), QStringLiteral("Mesaj silme")},
        {QStringLiteral("set_bug"), QStringLiteral("Hata raporunu güncelleme")},
        {QStringLiteral("set_flag"), QStringLiteral("Ayar değiştirme")},
        {QStringLiteral("publish_release"), QStringLiteral("Sürüm yayınlama")},
        {QStringLiteral("set_release_active"), QStringLiteral("Sürümü açma/kapatma")},
        {QStringLiteral("upload_release"), QStringLiteral("Sürüm dosyası yükleme")},
        {QStringLiteral("delete_release_file"), QStringLiteral("Sürüm dosyası silme")},
    };
    // The action is also the default value, so an id missing from the table shows up raw instead
    // of as an empty title.
    return labels.value(action, action);
}

QString auditTitle(const AuditEntry& entry) {
    const QString action = auditActionLabel(entry.action);
    return entry.target ? action + QStringLiteral(" — ") + *entry.target : action;
}

QString auditDetailText(const QString& action, const QString& detail) {
    // Switches record their new state as true/false: name the direction instead.
    struct Switch {
        const char16_t* action;
        const char16_t* on;
        const char16_t* off;
    };
    // The action ids here must match those in auditActionLabel(). A new true/false action needs a
    // row in both tables, or its detail is shown as the bare word.
    static const Switch switches[] = {
        {u"set_suspended", u"askıya alındı", u"askıdan çıkarıldı"},
        {u"set_admin", u"admin yapıldı", u"adminliği alındı"},
        {u"set_flag", u"açıldı", u"kapatıldı"},
        {u"set_announcement_active", u"yayına alındı", u"yayından kaldırıldı"},
        {u"set_release_active", u"açıldı", u"kapatıldı"},
    };
    for (const Switch& s : switches) {
        // set_admin with "true" gives "admin yapıldı". set_badges matches no row here, so its
        // detail is returned untouched even if it reads "true".
        if (action != QStringView(s.action))
            continue;
        if (detail == QLatin1String("true"))
            return QString::fromUtf16(s.on);
        if (detail == QLatin1String("false"))
            return QString::fromUtf16(s.off);
    }
    // Also reached by a listed switch whose detail is neither "true" nor "false": the loop finds
    // no second match and the text is kept.
    return detail;
}

QString auditSubtitle(const AuditEntry& entry) {
    // An entry without an actor name starts with "@?", so the subtitle still begins with an actor.
    // The detail is the one part that can be absent, and join() then leaves no trailing separator.
    QStringList parts{QLatin1Char('@') + entry.actorName.value_or(QStringLiteral("?")),
                      formatDateTime(entry.createdAt)};
    if (entry.detail)
        parts << auditDetailText(entry.action, *entry.detail);
    return parts.join(QStringLiteral(" · "));
}

MessageReportsModel::MessageReportsModel(QObject* parent) : AdminSection(parent) {}

QCoro::Task<QVariant> MessageReportsModel::fetch(const AdminService& service) {
    // The two reads cannot run side by side, since the ids for the second come out of the first.
    const QList<MessageReport> reports = co_await service.messageReports();
    const QStringList ids = complaintUserIds(reports);
    const QHash<QString, QString> names = co_await service.usernames(ids);
    QVariantList rows;
    for (const MessageReport& r : reports) {
        const bool open = r.status == QLatin1String("open");
        // A complaint about a direct message has no room and so gets no delete button. The check
        // on messageId also guards the dereference below, where a row that is not deletable
        // carries an empty QVariant.
        const bool deletable = open && r.room.has_value() && r.messageId.has_value();
        rows << QVariantMap{{QStringLiteral("id"), r.id},
                            {QStringLiteral("header"), complaintHeader(r, names)},
                            {QStringLiteral("statusLabel"), complaintStatusLabel(r.status)},
                            {QStringLiteral("amber"), open},
                            {QStringLiteral("snapshot"), r.snapshot},
                            {QStringLiteral("meta"), QStringLiteral("Neden: ") + r.reason +
                                                         QStringLiteral(" · ") + formatDateTime(r.createdAt)},
                            {QStringLiteral("open"), open},
                            {QStringLiteral("canDelete"), deletable},
                            {QStringLiteral("messageId"), deletable ? QVariant(*r.messageId) : QVariant()}};
    }
    co_return rows;
}

QCoro::Task<bool> MessageReportsModel::resolveTask(qint64 reportId, QString status) {
    // Both values are captured by copy, and status is a by-value parameter, because the caller's
    // reference from resolve() may be gone once the coroutine has suspended.
    AdminAction action = [reportId, status](const AdminService& s) {
        return s.resolveReport(reportId, status);
    };
    std::optional<QString> silent;
    co_return co_await runAction(std::move(action), std::move(silent));
}

QCoro::Task<bool> MessageReportsModel::deleteMessageTask(qint64 reportId) {
    // The message id is taken from the row and not from QML. A report that is no longer listed, or
    // whose canDelete is false, leaves this empty and the task ends without a request.
    std::optional<qint64> messageId;
    for (const QVariant& v : rows()) {
        const QVariantMap row = v.toMap();
        if (row.value(QStringLiteral("id")).toLongLong() == reportId &&
            row.value(QStringLiteral("canDelete")).toBool())
            messageId = row.value(QStringLiteral("messageId")).toLongLong();
    }
    if (!messageId)
        co_return false;
    // The model can be destroyed while the removal is awaited. The pointer then turns null, and no
    // member may be touched before it is checked.
    QPointer<MessageReportsModel> self(this);
    const qint64 mid = *messageId;
    const AdminContext where = context();
    AdminAction remove = [mid](const AdminService& s) { return s.deleteMessage(mid); };
    // Neither a message nor a reload yet: the complaint is closed next. A message
    // another admin removed meanwhile reloads the list, which then offers no delete.
    std::optional<QString> silent;
    AdminReload reload = reloader();
    const bool removed =
        co_await runAdminAction(where, std::move(remove), std::move(silent), std::move(reload), false);
    // The complaint is closed only after a removal that reported success; otherwise it keeps its
    // status.
    if (!removed || !self)
        co_return false;
    AdminAction close = [reportId](const AdminService& s) {
        return s.resolveReport(reportId, QStringLiteral("resolved"));
    };
    std::optional<QString> success = complaint_text::messageDeleted;
    // The task's result is that of this second step, so true means the message was removed and the
    // complaint was resolved.
    co_return co_await self->runAction(std::move(close), std::move(success));
}

// The coroutine's bool goes unused here; code that needs the outcome awaits resolveTask() itself.
void MessageReportsModel::resolve(qint64 reportId, const QString& status) {
    spawn(resolveTask(reportId, status));
}

void MessageReportsModel::deleteMessage(qint64 reportId) {
    spawn(deleteMessageTask(reportId));
}

AuditLogModel::AuditLogModel(QObject* parent) : AdminSection(parent) {}

QCoro::Task<QVariant> AuditLogModel::fetch(const AdminService& service) {
    const QList<AuditEntry> entries = co_await service.auditLog();
    QVariantList rows;
    // Rows keep the order in which the service returned the entries.
    for (const AuditEntry& e : entries)
        rows << QVariantMap{{QStringLiteral("title"), auditTitle(e)},
                            {QStringLiteral("subtitle"), auditSubtitle(e)}};
    co_return rows;
}

} // namespace zv
