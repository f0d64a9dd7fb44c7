#include "admin/admin_service.h"

#include "account/format_error.h"
#include "platform/backend/backend_client.h"

#include <QJsonArray>
#include <QSet>

#include <stdexcept>

namespace zv {

namespace admin_detail {
void rethrowGuarded(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppError&) {
        throw;
    } catch (const PostgrestError& e) {
        if (e.message() == QLatin1String("yetkisiz"))
            throw AppError(QStringLiteral("Bu işlem için admin olmalısın."));
        throw AppError(e.message());
    } catch (const FormatError&) {
        throw; // a reply of the wrong shape is a programming fault
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& e) {
        throw AppError(QStringLiteral("Sunucuya ulaşılamadı: ") + errorText(e));
    }
}
} // namespace admin_detail

namespace {

const RestOrder kNewestFirst{false, RestOrder::Nulls::Last};

QDateTime rowTime(const QJsonObject& row, const char* what) {
    const QJsonValue v = row.value(QLatin1String("created_at"));
    const QDateTime t = v.isString() ? QDateTime::fromString(v.toString(), Qt::ISODateWithMs) : QDateTime();
    if (!t.isValid())
        throw FormatError(QStringLiteral("%1 satırı okunamadı (created_at)").arg(QLatin1String(what)));
    return t.toLocalTime();
}

qint64 rowId(const QJsonObject& row, const char* what) {
    const QJsonValue v = row.value(QLatin1String("id"));
    if (!v.isDouble())
        throw FormatError(QStringLiteral("%1 satırı okunamadı (id)").arg(QLatin1String(what)));
    return static_cast<qint64>(v.toDouble());
}

QString text(const QJsonObject& row, const char* key, const char* what) {
    const QJsonValue v = row.value(QLatin1String(key));
    if (!v.isString())
        throw FormatError(
            QStringLiteral("%1 satırı okunamadı (%2)").arg(QLatin1String(what), QLatin1String(key)));
    return v.toString();
}

std::optional<QString> optionalText(const QJsonObject& row, const char* key) {
    const QJsonValue v = row.value(QLatin1String(key));
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

QCoro::Task<void> ignoreReply(QCoro::Task<QJsonValue> call) {
    co_await std::move(call);
}

QCoro::Task<QVariantMap> readStats(QCoro::Task<QJsonValue> call) {
    const QJsonValue reply = co_await std::move(call);
    if (!reply.isObject())
        throw FormatError(QStringLiteral("İstatistik yanıtı okunamadı"));
    co_return reply.toObject().toVariantMap();
}

QCoro::Task<QList<AdminUserEntry>> readUsers(BackendClient* client, RestQuery query) {
    const QJsonArray rows = (co_await query.execute()).toArray();
    QList<AdminUserEntry> out;
    QStringList ids;
    for (const QJsonValue& row : rows) {
        AdminUserEntry entry;
        entry.profile = Profile::fromJson(row.toObject());
        ids << entry.profile.id;
        out << entry;
    }
    if (ids.isEmpty())
        co_return out;
    // The suspension status lives apart from profiles; admins read it by id.
    RestQuery suspended = client->from(QStringLiteral("suspensions"));
    suspended.select(QStringLiteral("user_id")).in(QStringLiteral("user_id"), ids);
    QSet<QString> held;
    for (const QJsonValue& row : (co_await suspended.execute()).toArray())
        held.insert(row.toObject().value(QLatin1String("user_id")).toString());
    for (AdminUserEntry& entry : out)
        entry.suspended = held.contains(entry.profile.id);
    co_return out;
}

QCoro::Task<QHash<QString, QString>> readUsernames(RestQuery query) {
    QHash<QString, QString> out;
    for (const QJsonValue& v : (co_await query.execute()).toArray()) {
        const QJsonObject row = v.toObject();
        out.insert(text(row, "id", "Profil"), text(row, "username", "Profil"));
    }
    co_return out;
}

QCoro::Task<QList<PasswordResetRequest>> readPasswordRequests(RestQuery query) {
    QList<PasswordResetRequest> out;
    for (const QJsonValue& v : (co_await query.execute()).toArray()) {
        const QJsonObject row = v.toObject();
        PasswordResetRequest r;
        r.id = rowId(row, "Şifre isteği");
        r.userId = text(row, "user_id", "Şifre isteği");
        r.contact = optionalText(row, "contact");
        r.createdAt = rowTime(row, "Şifre isteği");
        out << r;
    }
    co_return out;
}

QCoro::Task<QList<BugReport>> readBugReports(RestQuery query) {
    QList<BugReport> out;
    for (const QJsonValue& v : (co_await query.execute()).toArray()) {
        const QJsonObject row = v.toObject();
        BugReport r;
        r.id = rowId(row, "Hata raporu");
        r.userId = text(row, "user_id", "Hata raporu");
        r.title = text(row, "title", "Hata raporu");
        r.body = text(row, "body", "Hata raporu");
        r.appVersion = optionalText(row, "app_version");
        r.status = text(row, "status", "Hata raporu");
        r.adminNote = optionalText(row, "admin_note");
        r.createdAt = rowTime(row, "Hata raporu");
        out << r;
    }
    co_return out;
}

QCoro::Task<void> callResetFunction(QCoro::Task<QJsonValue> call) {
    std::optional<QString> failure;
    try {
        co_await std::move(call);
    } catch (const FunctionError& e) {
        const QJsonValue error = e.body().toObject().value(QLatin1String("error"));
        if (e.status() == 404)
            failure = QStringLiteral(
                "Sunucuda admin-reset-password fonksiyonu kurulmamış (docs/supabase-sifre-sifirlama.sql).");
        else if (error.isString())
            failure = error.toString();
        else
            failure = QStringLiteral("Şifre sıfırlanamadı (%1).").arg(e.status());
    } catch (const BackendNetworkError&) {
        failure = QStringLiteral("İnternet bağlantısı yok.");
    }
    if (failure)
        throw AppError(*failure);
}

} // namespace

QList<RestFilter> AdminService::userSearchFilters(const QString& query) {
    QString s = query;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('%'), QLatin1String("\\%"));
    s.replace(QLatin1Char('_'), QLatin1String("\\_"));
    s.replace(QLatin1Char(','), QLatin1Char(' '));
    const QString pattern = QLatin1Char('%') + s + QLatin1Char('%');
    // The builder quotes each pattern, so no text can add or end a condition.
    return {RestFilter::ilike(QStringLiteral("username"), pattern),
            RestFilter::ilike(QStringLiteral("first_name"), pattern),
            RestFilter::ilike(QStringLiteral("last_name"), pattern)};
}

QCoro::Task<void> AdminService::adminRpc(QString name, QJsonObject params) const {
    return guardAdminCall(ignoreReply(m_client->rpc(name, params)));
}

QCoro::Task<QVariantMap> AdminService::stats() const {
    return guardAdminCall(readStats(m_client->rpc(QStringLiteral("admin_stats"))));
}

QCoro::Task<QList<AdminUserEntry>> AdminService::searchUsers(QString query) const {
    // Trimmed only: the server's ilike ignores case, and lower-casing here
    // would turn "İ" into "i" plus a combining dot that matches nothing.
    const QString q = query.trimmed();
    RestQuery rq = m_client->from(QStringLiteral("profiles"));
    rq.select(QStringLiteral(
        "id, username, first_name, last_name, department, faculty, is_admin, badges, created_at"));
    if (!q.isEmpty())
        rq.orWhere(userSearchFilters(q));
    rq.order(QStringLiteral("created_at"), kNewestFirst).limit(kUserSearchLimit);
    return guardAdminCall(readUsers(m_client, std::move(rq)));
}

QCoro::Task<QHash<QString, QString>> AdminService::usernames(QStringList userIds) const {
    userIds.removeDuplicates();
    if (userIds.isEmpty())
        co_return QHash<QString, QString>{};
    RestQuery q = m_client->from(QStringLiteral("profiles"));
    q.select(QStringLiteral("id, username")).in(QStringLiteral("id"), userIds);
    co_return co_await guardAdminCall(readUsernames(std::move(q)));
}

QCoro::Task<QList<PasswordResetRequest>> AdminService::openPasswordRequests() const {
    RestQuery q = m_client->from(QStringLiteral("password_reset_requests"));
    q.select(QStringLiteral("id, user_id, contact, created_at"))
        .eq(QStringLiteral("status"), QStringLiteral("open"))
        .order(QStringLiteral("created_at"), kNewestFirst)
        .limit(kPasswordRequestLimit);
    return guardAdminCall(readPasswordRequests(std::move(q)));
}

QCoro::Task<QList<BugReport>> AdminService::bugReports() const {
    RestQuery q = m_client->from(QStringLiteral("bug_reports"));
    q.select(QStringLiteral("*")).order(QStringLiteral("id"), kNewestFirst).limit(kBugReportLimit);
    return guardAdminCall(readBugReports(std::move(q)));
}

QCoro::Task<void> AdminService::setPortalForEveryone(bool enabled) const {
    return adminRpc(QStringLiteral("admin_set_flag"),
                    QJsonObject{{QStringLiteral("k"), QStringLiteral("ois_for_everyone")},
                                {QStringLiteral("v"), enabled}});
}

QCoro::Task<void> AdminService::setSuspended(QString userId, bool suspended) const {
    return adminRpc(QStringLiteral("admin_set_suspended"),
                    QJsonObject{{QStringLiteral("target"), userId}, {QStringLiteral("flag"), suspended}});
}

QCoro::Task<void> AdminService::setAdmin(QString userId, bool admin) const {
    return adminRpc(QStringLiteral("admin_set_admin"),
                    QJsonObject{{QStringLiteral("target"), userId}, {QStringLiteral("flag"), admin}});
}

QCoro::Task<void> AdminService::setBadges(QString userId, QStringList badges) const {
    return adminRpc(QStringLiteral("admin_set_badges"),
                    QJsonObject{{QStringLiteral("target"), userId},
                                {QStringLiteral("p_badges"), QJsonArray::fromStringList(badges)}});
}

QCoro::Task<void> AdminService::deleteUser(QString userId) const {
    return adminRpc(QStringLiteral("admin_delete_user"), QJsonObject{{QStringLiteral("target"), userId}});
}

QCoro::Task<void> AdminService::dismissPasswordRequest(qint64 requestId) const {
    return adminRpc(QStringLiteral("admin_dismiss_password_reset"),
                    QJsonObject{{QStringLiteral("rid"), static_cast<double>(requestId)}});
}

QCoro::Task<void> AdminService::updateBugReport(qint64 reportId, QString status,
                                                std::optional<QString> note) const {
    return adminRpc(
        QStringLiteral("admin_set_bug"),
        QJsonObject{{QStringLiteral("bid"), static_cast<double>(reportId)},
                    {QStringLiteral("st"), status},
                    {QStringLiteral("note"), note ? QJsonValue(*note) : QJsonValue(QJsonValue::Null)}});
}

QCoro::Task<void> AdminService::resetPassword(QString userId, QString newPassword) const {
    return callResetFunction(m_client->invokeFunction(
        QStringLiteral("admin-reset-password"),
        QJsonObject{{QStringLiteral("user_id"), userId}, {QStringLiteral("password"), newPassword}}));
}

} // namespace zv
