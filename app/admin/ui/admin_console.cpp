/*
 * Runs the admin console's actions and holds the rules its dialogs use. A context gathered from a
 * QML object supplies the service, snack bar and session; runAdminAction then awaits one service
 * call, turns a failure into text, and reports and reloads only if the account ticket taken at the
 * start still holds. The remaining functions are independent of that path: they propose and check
 * temporary passwords, check a typed delete confirmation, list the tabs and copy text.
 */
#include "admin/ui/admin_console.h"

#include "account/session_controller.h"
#include "admin/admin_scope.h"
#include "core/errors/app_error.h"
#include "core/ui/scopes.h"
#include "core/ui/snack_bar.h"
#include "platform/base/debug_line.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>

#include <sodium.h>

namespace zv {

// Parts that cannot be found stay unset rather than failing here, so users of the context test
// service and snack before using them.
AdminContext AdminContext::of(const QObject* qmlObject) {
    AdminContext context;
    if (auto* holder = scopeFor<AdminScopeHolder>(qmlObject, scope_names::admin))
        context.service = holder->service();
    if (QQmlEngine* engine = qmlObject ? qmlEngine(qmlObject) : nullptr)
        context.snack = SnackBar::of(engine);
    context.session = scopeFor<SessionController>(qmlObject, scope_names::session);
    return context;
}

// The lambda holds its own QPointer, not the context, so it may outlive both; a destroyed
// controller then reads as nobody signed in.
AccountGuard::UserSource AdminContext::currentUser() const {
    QPointer<SessionController> s = session;
    return [s]() -> std::optional<QString> {
        return s && s->isSignedIn() ? std::optional<QString>(s->userIdText()) : std::nullopt;
    };
}

// Only AppError messages reach the admin. Other exceptions leave just their type name in the debug
// line and yield the generic text.
QString adminFailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AppError& e) {
        return e.message();
    } catch (...) {
        debugLine(QStringLiteral("Yönetim işlemi beklenmedik biçimde bitti: ") +
                  errorTypeName(std::current_exception()));
    }
    return QStringLiteral("Sunucudan beklenmeyen bir yanıt geldi. Tekrar dene.");
}

// Parameters are taken by value because the coroutine frame must keep them alive across each
// suspension. The result is true only when the action succeeded and the account still holds.
QCoro::Task<bool> runAdminAction(AdminContext context, AdminAction action, std::optional<QString> successText,
                                 AdminReload reload, bool reloadOnSuccess) {
    const AccountGuard account(context.currentUser());
    const AccountGuard::Ticket ticket = account.ticket();
    // Failures are recorded here and handled after the try block, since co_await is not allowed
    // inside a catch handler.
    std::optional<QString> failure;
    bool rowGone = false;
    if (!context.service) {
        failure = QStringLiteral("Yönetim servisi hazır değil.");
    } else {
        try {
            co_await action(*context.service);
        } catch (const AdminRowGoneError& e) {
            failure = e.message();
            rowGone = true;
        } catch (...) {
            failure = adminFailureText(std::current_exception());
        }
    }
    // The account may have changed during the await; the outcome then belongs to someone else, so
    // neither message nor reload follows.
    if (!account.holds(ticket))
        co_return false;
    if (failure) {
        if (context.snack)
            context.snack->show(*failure);
        // The list still shows the row that is gone: bring it up to date.
        if (rowGone && reload)
            co_await reload();
        co_return false;
    }
    if (successText && context.snack)
        context.snack->show(*successText);
    if (reload && reloadOnSuccess)
        co_await reload();
    co_return true;
}

// Leaves out characters that are easily confused, such as l, I, O, 0 and 1: 23 lower-case letters,
// 24 capitals and 8 digits give 55.
QString temporaryPasswordAlphabet() {
    QString out;
    for (char c = 'a'; c <= 'z'; ++c)
        if (c != 'i' && c != 'l' && c != 'o')
            out += QLatin1Char(c);
    for (char c = 'A'; c <= 'Z'; ++c)
        if (c != 'I' && c != 'O')
            out += QLatin1Char(c);
    for (char c = '2'; c <= '9'; ++c)
        out += QLatin1Char(c);
    return out;
}

QString generateTemporaryPassword() {
    static const QString alphabet = temporaryPasswordAlphabet();
    // Without a secure source no proposal: the field stays empty and the
    // dialog cannot confirm until the admin types a password.
    if (sodium_init() < 0) {
        debugLine(QStringLiteral("Güvenli rastgele kaynak açılamadı"));
        return {};
    }
    QString out;
    out.reserve(kTemporaryPasswordLength);
    // randombytes_uniform rejects the draws that would favour low indexes.
    for (int i = 0; i < kTemporaryPasswordLength; ++i)
        out +=
            alphabet.at(static_cast<qsizetype>(randombytes_uniform(static_cast<uint32_t>(alphabet.size()))));
    return out;
}

// Outer blanks do not count towards the minimum: seven letters padded with spaces are refused.
bool temporaryPasswordAccepted(const QStringList& texts) {
    return !texts.isEmpty() && texts.first().trimmed().size() >= 8;
}

// Typing " AYLIN " confirms "aylin". An empty username is refused, otherwise a blank field would
// match it.
bool deleteConfirmationAccepted(const QStringList& texts, const QString& username) {
    return !texts.isEmpty() && !username.isEmpty() && texts.first().trimmed().toLower() == username;
}

QList<AdminTab> adminTabs() {
    return {
        {QStringLiteral("dashboard"), QStringLiteral("Genel bakış")},
        {QStringLiteral("people"), QStringLiteral("Kullanıcılar")},
        {QStringLiteral("lock_reset"), QStringLiteral("Şifre talepleri")},
        {QStringLiteral("campaign"), QStringLiteral("Duyurular")},
        {QStringLiteral("bug"), QStringLiteral("Hata raporları")},
        {QStringLiteral("flag"), QStringLiteral("Şikayetler")},
        {QStringLiteral("update"), QStringLiteral("Sürümler")},
        {QStringLiteral("history"), QStringLiteral("Kayıtlar")},
    };
}

QVariantList AdminRules::tabs() const {
    QVariantList out;
    for (const AdminTab& tab : adminTabs())
        out.append(QVariantMap{{QStringLiteral("icon"), tab.icon}, {QStringLiteral("label"), tab.label}});
    return out;
}

void AdminRules::copyText(const QString& text) const {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace zv
