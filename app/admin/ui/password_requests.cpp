#include "admin/ui/password_requests.h"

#include "core/ui/date_format.h"

namespace zv {

QVariantMap passwordRequestCard(const PasswordResetRequest& request,
                                const QHash<QString, QString>& usernames) {
    const QString username = usernames.value(request.userId);
    const QString contact = request.contact.value_or(QString());
    return {{QStringLiteral("id"), request.id},
            {QStringLiteral("userId"), request.userId},
            {QStringLiteral("username"), username.isEmpty() ? QStringLiteral("?") : username},
            {QStringLiteral("contact"), contact.isEmpty() ? QStringLiteral("-") : contact},
            {QStringLiteral("time"),
             request.createdAt.isValid() ? formatDateTime(request.createdAt) : QString()}};
}

QCoro::Task<QVariant> PasswordRequestsModel::fetch(const AdminService& service) {
    const QList<PasswordResetRequest> requests = co_await service.openPasswordRequests();
    QStringList ids;
    for (const PasswordResetRequest& r : requests)
        ids << r.userId;
    const QHash<QString, QString> names = co_await service.usernames(ids);
    QVariantList cards;
    for (const PasswordResetRequest& r : requests)
        cards.append(passwordRequestCard(r, names));
    co_return cards;
}

void PasswordRequestsModel::closeRequest(qint64 requestId, const QJSValue& done) {
    startAction([requestId](const AdminService& s) { return s.dismissPasswordRequest(requestId); },
                QStringLiteral("Talep kapatıldı."), done);
}

void PasswordRequestsModel::resetPassword(const QString& userId, const QString& password,
                                          const QJSValue& done) {
    startAction([userId, password](const AdminService& s) { return s.resetPassword(userId, password); },
                std::nullopt, done);
}

} // namespace zv
