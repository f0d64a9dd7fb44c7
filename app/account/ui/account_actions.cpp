/*
 * Carries out sign-out and the AI consent change for QML, and hands the badge functions of the
 * profile code to it. The invokable methods spawn a coroutine and return at once. The coroutines
 * keep QPointers to what they use after a wait, since those objects may be destroyed meanwhile.
 */
#include "account/ui/account_actions.h"

#include "account/profile.h"
#include "account/session_controller.h"
#include "core/errors/app_error.h"
#include "core/ui/scopes.h"
#include "core/ui/snack_bar.h"
#include "platform/async/spawn.h"

#include <QQmlEngine>

namespace zv {

AccountActions::AccountActions(SessionController* session, QObject* chat, SnackBar* snackBar, QObject* parent)
    : QObject(parent), m_session(session), m_chat(chat), m_snackBar(snackBar) {}

void AccountActions::componentComplete() {
    // Only empty pointers are looked up, so objects passed to the constructor stay in use.
    if (!m_session)
        m_session = scopeFor<SessionController>(this, scope_names::session);
    if (!m_chat)
        m_chat = scopeObjectFor(this, scope_names::chat);
    if (!m_snackBar) {
        if (QQmlEngine* engine = qmlEngine(this))
            m_snackBar = SnackBar::of(engine);
    }
}

void AccountActions::signOut() {
    spawn(signOutTask());
}

QCoro::Task<void> AccountActions::signOutTask() {
    // A second call while a sign-out is running does nothing.
    if (!m_session || m_signingOut)
        co_return;
    QPointer<AccountActions> self(this);
    m_signingOut = true;
    Q_EMIT changed();
    // Started first so it still goes out under the user's token; nobody waits for it.
    if (m_chat)
        QMetaObject::invokeMethod(m_chat, "startLeavePresence");
    QPointer<SessionController> session = m_session;
    try {
        co_await session->signOut();
    } catch (const AppError&) {
        // The local session is gone either way; the server call's failure is not shown.
    }
    // The object may have been destroyed during the wait, so this comes before its members are
    // used again.
    if (!self)
        co_return;
    m_signingOut = false;
    Q_EMIT changed();
}

void AccountActions::setAiConsent(bool granted) {
    spawn(setAiConsentTask(granted));
}

QCoro::Task<void> AccountActions::setAiConsentTask(bool granted) {
    if (!m_session)
        co_return;
    // Taken before anything is awaited: the section may be gone by then.
    QPointer<SnackBar> snackBar = m_snackBar;
    QPointer<SessionController> session = m_session;
    std::optional<QString> failure;
    try {
        co_await session->setAiConsent(granted);
    } catch (const AppError& e) {
        failure = e.message();
    }
    // Nothing below uses this object, so the outcome is still shown when the section was closed
    // during the wait.
    if (!snackBar)
        co_return;
    if (failure)
        snackBar->show(*failure);
    else
        snackBar->show(granted ? account_card_text::aiGranted : account_card_text::aiWithdrawn);
}

// BadgeStyle is a plain struct without properties QML could read, so its fields go into a map
// whose keys are the names QML uses.
QVariantMap BadgeStyles::style(const QString& badgeId) const {
    const BadgeStyle s = badgeStyle(badgeId);
    return {{QStringLiteral("label"), s.label},
            {QStringLiteral("icon"), s.icon},
            {QStringLiteral("start"), s.start},
            {QStringLiteral("end"), s.end}};
}

QStringList BadgeStyles::ordered(const QStringList& badges, bool isAdmin) const {
    return orderedBadges(badges, isAdmin);
}

} // namespace zv
