#pragma once

#include "admin/admin_service.h"
#include "platform/async/account_guard.h"

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

namespace zv {

class SessionController;
class SnackBar;

// What a console control needs from its surroundings: the one admin service,
// the window's snack bar and the session whose account it works for. Screens
// take it from their engine; tests build it directly.
struct AdminContext {
    const AdminService* service = nullptr;
    QPointer<SnackBar> snack;
    QPointer<SessionController> session;

    // From the engine a QML-created object lives in (AdminScope, the snack
    // bar and SessionScope); empty outside an engine.
    static AdminContext of(const QObject* qmlObject);
    // The signed-in account's id, or none (also without a session).
    AccountGuard::UserSource currentUser() const;
};

using AdminAction = std::function<QCoro::Task<void>(const AdminService&)>;
using AdminReload = std::function<QCoro::Task<void>()>;

// The text a console control shows for a failure: the AppError's own text;
// anything else that slipped past the service (a malformed reply) becomes a
// Turkish text too, with a debug line naming its type, so nothing vanishes.
QString adminFailureText(std::exception_ptr failure);

// Runs one admin action: on success shows the success text (when given) for
// 4 s and awaits the reload; on failure shows the failure's text for 4 s and
// does not reload, unless the row acted on is gone (AdminRowGoneError): then
// the list is reloaded too. reloadOnSuccess false keeps the reload for that case
// only (a step that another action follows). True when the action succeeded.
// An action that ends after the signed-in account changed says nothing and
// reloads nothing (false).
QCoro::Task<bool> runAdminAction(AdminContext context, AdminAction action,
                                 std::optional<QString> successText = std::nullopt, AdminReload reload = {},
                                 bool reloadOnSuccess = true);

// 10 characters, each drawn uniformly from the 55 characters that cannot be
// mistaken for one another, from libsodium's random source.
QString generateTemporaryPassword();
inline constexpr int kTemporaryPasswordLength = 10;
// a–z without i, l, o; A–Z without I, O; 2–9.
QString temporaryPasswordAlphabet();

// Validators of the console's input dialogs (texts in field order).
bool temporaryPasswordAccepted(const QStringList& texts);
bool deleteConfirmationAccepted(const QStringList& texts, const QString& username);

struct AdminTab {
    QString icon;
    QString label;
};
// The console's eight tabs in order.
QList<AdminTab> adminTabs();

// The console's rules for QML.
class AdminRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AdminRules(QObject* parent = nullptr) : QObject(parent) {}

    // [{icon, label}]; the console holds the tab pages in the same order.
    Q_INVOKABLE QVariantList tabs() const;
    Q_INVOKABLE QString generateTemporaryPassword() const { return zv::generateTemporaryPassword(); }
    Q_INVOKABLE bool temporaryPasswordAccepted(const QStringList& texts) const {
        return zv::temporaryPasswordAccepted(texts);
    }
    Q_INVOKABLE bool deleteConfirmationAccepted(const QStringList& texts, const QString& username) const {
        return zv::deleteConfirmationAccepted(texts, username);
    }
    // Puts a text on the clipboard (the temporary password's "Kopyala").
    Q_INVOKABLE void copyText(const QString& text) const;
};

} // namespace zv
