/*
 * Builds the cards for open password reset requests and starts the two actions an admin can take
 * on them. fetch() reads the requests, then the usernames, then works out which users gave
 * conflicting contacts before it makes the first card. That order matters, because a conflict
 * found in a later request must also mark the user's earlier cards.
 */
#include "admin/ui/password_requests.h"

#include "core/ui/date_format.h"

namespace zv {

QVariantMap passwordRequestCard(const PasswordResetRequest& request, const QHash<QString, QString>& usernames,
                                bool differentContacts) {
    // A missing profile yields an empty string here, so it and an empty username both end up as
    // "?".
    const QString username = usernames.value(request.userId);
    const QString contact = request.contact.value_or(QString());
    return {
        {QStringLiteral("id"), request.id},
        {QStringLiteral("userId"), request.userId},
        {QStringLiteral("username"), username.isEmpty() ? QStringLiteral("?") : username},
        {QStringLiteral("contact"), contact.isEmpty() ? QStringLiteral("-") : contact},
        {QStringLiteral("time"), request.createdAt.isValid() ? formatDateTime(request.createdAt) : QString()},
        {QStringLiteral("warning"),
         differentContacts ? password_request_text::differentContacts : QString()}};
}

// Comparing with the first contact is enough: if two contacts of a user differ, at least one of
// them differs from the first. For contacts x, x, y the third request marks the user.
QSet<QString> usersWithDifferentContacts(const QList<PasswordResetRequest>& requests) {
    QSet<QString> marked;
    QHash<QString, std::optional<QString>> firstContact;
    for (const PasswordResetRequest& r : requests) {
        // The server's mark counts on its own, even when the list holds a single request of that
        // user.
        if (r.contactsDiffer)
            marked.insert(r.userId);
        const auto seen = firstContact.constFind(r.userId);
        // Contacts are compared as optionals, so a request without a contact differs from one that
        // has it, while two without a contact agree.
        if (seen == firstContact.constEnd())
            firstContact.insert(r.userId, r.contact);
        else if (*seen != r.contact)
            marked.insert(r.userId);
    }
    return marked;
}

QCoro::Task<QVariant> PasswordRequestsModel::fetch(const AdminService& service) {
    const QList<PasswordResetRequest> requests = co_await service.openPasswordRequests();
    // A user with several requests appears here several times.
    QStringList ids;
    for (const PasswordResetRequest& r : requests)
        ids << r.userId;
    const QHash<QString, QString> names = co_await service.usernames(ids);
    // Anybody may file a request under any username: when a user's requests
    // disagree on where to send the password, every card of that user says so.
    const QSet<QString> marked = usersWithDifferentContacts(requests);
    QVariantList cards;
    for (const PasswordResetRequest& r : requests)
        cards.append(passwordRequestCard(r, names, marked.contains(r.userId)));
    co_return cards;
}

void PasswordRequestsModel::closeRequest(qint64 requestId, const QJSValue& done) {
    startAction([requestId](const AdminService& s) { return s.dismissPasswordRequest(requestId); },
                QStringLiteral("Talep kapatıldı."), done);
}

void PasswordRequestsModel::resetPassword(const QString& userId, const QString& password,
                                          const QJSValue& done) {
    // The lambda owns copies of both strings, as the references from QML need not outlive this
    // call. Unlike closeRequest(), no success text is passed.
    startAction([userId, password](const AdminService& s) { return s.resetPassword(userId, password); },
                std::nullopt, done);
}

} // namespace zv
