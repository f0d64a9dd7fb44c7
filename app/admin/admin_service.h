#pragma once

#include "account/profile.h"
#include "core/errors/app_error.h"
#include "platform/backend/rest_query.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <exception>
#include <optional>

namespace zv {

class BackendClient;

struct AdminUserEntry {
    Profile profile;
    bool suspended = false;
    bool operator==(const AdminUserEntry&) const = default;
};

struct PasswordResetRequest {
    qint64 id = 0;
    QString userId;
    std::optional<QString> contact;
    QDateTime createdAt; // local time
    bool operator==(const PasswordResetRequest&) const = default;
};

struct BugReport {
    qint64 id = 0;
    QString userId;
    QString title;
    QString body;
    std::optional<QString> appVersion;
    QString status;
    std::optional<QString> adminNote;
    QDateTime createdAt; // local time
    bool operator==(const BugReport&) const = default;
};

namespace admin_detail {
[[noreturn]] void rethrowGuarded(std::exception_ptr error);
}

// Every backend operation of the admin console. Holds no state; rights are
// checked by the server, whose refusals come back as AppError texts.
class AdminService {
public:
    static constexpr int kUserSearchLimit = 200;
    static constexpr int kPasswordRequestLimit = 100;
    static constexpr int kBugReportLimit = 200;

    explicit AdminService(BackendClient* client) : m_client(client) {}

    // A database refusal of exactly "yetkisiz" becomes "Bu işlem için admin
    // olmalısın.", other database errors keep their text, any other failure
    // becomes "Sunucuya ulaşılamadı: ...". Malformed replies pass unchanged.
    template <typename T> static QCoro::Task<T> guardAdminCall(QCoro::Task<T> call);
    QCoro::Task<void> adminRpc(QString name, QJsonObject params) const;

    QCoro::Task<QVariantMap> stats() const;
    // Newest accounts first, at most 200; the text is matched anywhere in the
    // username, first or last name.
    QCoro::Task<QList<AdminUserEntry>> searchUsers(QString query) const;
    QCoro::Task<QHash<QString, QString>> usernames(QStringList userIds) const;
    QCoro::Task<QList<PasswordResetRequest>> openPasswordRequests() const;
    QCoro::Task<QList<BugReport>> bugReports() const;

    QCoro::Task<void> setPortalForEveryone(bool enabled) const;
    QCoro::Task<void> setSuspended(QString userId, bool suspended) const;
    QCoro::Task<void> setAdmin(QString userId, bool admin) const;
    QCoro::Task<void> setBadges(QString userId, QStringList badges) const;
    QCoro::Task<void> deleteUser(QString userId) const;
    QCoro::Task<void> dismissPasswordRequest(qint64 requestId) const;
    QCoro::Task<void> updateBugReport(qint64 reportId, QString status, std::optional<QString> note) const;
    // Through the edge function, with its own failure texts.
    QCoro::Task<void> resetPassword(QString userId, QString newPassword) const;

    // The three patterns of the user search, LIKE wildcards escaped and commas as blanks.
    static QList<RestFilter> userSearchFilters(const QString& query);

private:
    BackendClient* m_client;
};

template <typename T> QCoro::Task<T> AdminService::guardAdminCall(QCoro::Task<T> call) {
    std::exception_ptr failure;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(call);
            co_return;
        } else {
            co_return co_await std::move(call);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    admin_detail::rethrowGuarded(failure);
}

} // namespace zv
