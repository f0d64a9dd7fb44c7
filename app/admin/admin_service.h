#pragma once

#include "account/profile.h"
#include "core/errors/app_error.h"
#include "platform/backend/rest_query.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <exception>
#include <optional>

namespace zv {

class BackendClient;

// What a release's version must look like (the form checks it, and the table refuses others).
inline const QString releaseVersionShapeText = QStringLiteral("Sürüm 1.0.1 gibi olmalı.");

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
    // Another open request of the same user names a different contact (the
    // server compares all of them, not only the rows listed).
    bool contactsDiffer = false;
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

struct AdminAnnouncement {
    qint64 id = 0;
    QString title;
    QString body;
    bool active = false; // a null column reads as off
    QDateTime createdAt; // local time
    bool operator==(const AdminAnnouncement&) const = default;
};

struct MessageReport {
    qint64 id = 0;
    std::optional<qint64> messageId; // none once the message is gone
    QString reporter;
    std::optional<QString> sender;
    std::optional<QString> room; // none for a direct message
    QString snapshot;
    QString reason;
    QString status; // "open", "resolved" or "dismissed"
    QDateTime createdAt;
    bool operator==(const MessageReport&) const = default;
};

struct AuditEntry {
    std::optional<QString> actorName;
    QString action;
    std::optional<QString> target;
    std::optional<QString> detail;
    QDateTime createdAt;
    bool operator==(const AuditEntry&) const = default;
};

struct AppRelease {
    qint64 id = 0;
    QString version;
    std::optional<QString> notes;
    bool mandatory = false;
    bool active = false;
    QString channel; // "legacy" for rows from before channels
    QDateTime createdAt;
    bool operator==(const AppRelease&) const = default;
};

struct ReleaseUpload {
    bool alreadyThere = false; // an object of that name existed and was kept
    QString publicUrl;
    QString sha256; // lower-case hex of the local file
    bool operator==(const ReleaseUpload&) const = default;
};

// The chosen release file could not be read.
class ReleaseFileError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("FileSystemException"); }
};

// An admin acted on a row that is gone (another admin removed it meanwhile):
// the console says so and reloads the list.
class AdminRowGoneError : public AppError {
public:
    AdminRowGoneError() : AppError(QStringLiteral("Bu kayıt artık yok; liste yenilendi.")) {}
    explicit AdminRowGoneError(QString text) : AppError(std::move(text)) {}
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
    static constexpr int kAnnouncementLimit = 100;
    static constexpr int kMessageReportLimit = 200;
    static constexpr int kAuditLogLimit = 300;
    static constexpr int kReleaseLimit = 100;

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
    QCoro::Task<QList<AdminAnnouncement>> announcements() const;
    QCoro::Task<QList<MessageReport>> messageReports() const;
    QCoro::Task<QList<AuditEntry>> auditLog() const;
    QCoro::Task<QList<AppRelease>> releases() const;

    QCoro::Task<void> setPortalForEveryone(bool enabled) const;
    QCoro::Task<void> setSuspended(QString userId, bool suspended) const;
    QCoro::Task<void> setAdmin(QString userId, bool admin) const;
    QCoro::Task<void> setBadges(QString userId, QStringList badges) const;
    QCoro::Task<void> deleteUser(QString userId) const;
    QCoro::Task<void> dismissPasswordRequest(qint64 requestId) const;
    QCoro::Task<void> updateBugReport(qint64 reportId, QString status, std::optional<QString> note) const;
    // Through the edge function, with its own failure texts.
    QCoro::Task<void> resetPassword(QString userId, QString newPassword) const;

    // Stored active; the server fills id and created_at.
    QCoro::Task<void> publishAnnouncement(QString title, QString body) const;
    // Both fail when no row changed, so a filtered-away write never reads as
    // done: AdminRowGoneError for an admin (the row is gone), else the admin text.
    QCoro::Task<void> setAnnouncementActive(qint64 id, bool active) const;
    QCoro::Task<void> deleteAnnouncement(qint64 id) const;

    // status: "resolved" or "dismissed".
    QCoro::Task<void> resolveReport(qint64 reportId, QString status) const;
    QCoro::Task<void> deleteMessage(qint64 messageId) const;

    QCoro::Task<void> publishRelease(QString channel, QString version, QString url, QString sha256,
                                     std::optional<QString> notes, bool mandatory) const;
    QCoro::Task<void> setReleaseActive(qint64 releaseId, bool active) const;
    // Uploads the file, streamed, to the public bucket under its base name
    // (never overwriting) and answers its public address and SHA-256. When an
    // object of that name is there already, its bytes are read back and must
    // have the same digest, else an AppError refuses it. Maps its own
    // failures; an unreadable file throws ReleaseFileError.
    QCoro::Task<ReleaseUpload> uploadReleaseFile(QString filePath, QString name) const;

    // The object name a picked file is stored under: its last path segment,
    // without control characters. Empty when nothing usable remains.
    static QString releaseObjectName(const QString& name);
    static QString releaseContentType(const QString& objectName);
    // Lower-case hex SHA-256 of what is left in the device, read in pieces of
    // kHashPiece bytes, so memory stays bounded for any size. None when a read fails.
    static constexpr qint64 kHashPiece = 256 * 1024;
    static std::optional<QString> streamSha256(QIODevice& device);
    // Lower-case hex SHA-256 of a file, read in pieces on a worker thread.
    static QCoro::Task<QString> fileSha256(QString filePath);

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
