#pragma once

#include "admin/ui/admin_section.h"

#include <QSet>

namespace zv {

namespace password_request_text {
inline const QString differentContacts =
    QStringLiteral("Farklı iletişim bilgileriyle birden çok talep var: kimliği doğrula.");
}

// One open request as the card shows it: {id, userId, username ("?" when the
// user has no profile any more), contact ("-" when none), time, warning (the
// text above when the user's open requests name different contacts, else
// empty)}.
QVariantMap passwordRequestCard(const PasswordResetRequest& request, const QHash<QString, QString>& usernames,
                                bool differentContacts = false);
// The users whose open requests name different contacts: as the server marks
// them, and as the listed requests show.
QSet<QString> usersWithDifferentContacts(const QList<PasswordResetRequest>& requests);

// "Şifre talepleri": the open requests with their usernames (two reads, one
// after the other), closing a request and the temporary password.
class PasswordRequestsModel : public zv::AdminSection {
    Q_OBJECT
    QML_ELEMENT

public:
    using AdminSection::AdminSection;

    Q_INVOKABLE void closeRequest(qint64 requestId, const QJSValue& done = QJSValue());
    Q_INVOKABLE void resetPassword(const QString& userId, const QString& password,
                                   const QJSValue& done = QJSValue());

protected:
    QCoro::Task<QVariant> fetch(const AdminService& service) override;
};

} // namespace zv
