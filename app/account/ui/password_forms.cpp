/*
 * Checks the input of the two password dialogs and carries their requests to the session
 * controller. submit() and send() start a coroutine that checks the form again and hands the
 * controller's call to runRequest(), which holds busy, turns an AppError into the error line and
 * reports success through finished(true). cancel() answers finished(false) at once; nothing here
 * clears its flag, so neither button starts a request afterwards.
 */
#include "account/ui/password_forms.h"

#include "account/session_controller.h"
#include "core/errors/app_error.h"
#include "core/ui/scopes.h"
#include "platform/async/spawn.h"

namespace zv {

QObject* PasswordFormBase::sessionObject() const {
    return m_session;
}

void PasswordFormBase::setSessionObject(QObject* session) {
    setSession(qobject_cast<SessionController*>(session));
}

void PasswordFormBase::setSession(SessionController* session) {
    m_session = session;
    Q_EMIT changed();
}

// A session set before completion wins; the scope lookup is only the fallback.
void PasswordFormBase::componentComplete() {
    if (!m_session)
        setSession(scopeFor<SessionController>(this, scope_names::session));
}

void PasswordFormBase::cancel() {
    m_cancelled = true;
    Q_EMIT finished(false);
}

QCoro::Task<void> PasswordFormBase::runRequest(QCoro::Task<void> request) {
    QPointer<PasswordFormBase> self(this);
    m_busy = true;
    m_errorText.clear();
    Q_EMIT changed();
    std::optional<QString> failure;
    bool ok = false;
    try {
        co_await std::move(request);
        ok = true;
    } catch (const AppError& e) {
        failure = e.message();
    } catch (...) {
        // Not a user-facing failure: nothing to show.
    }
    // The pointer is tested first because the form may have been destroyed during the wait, and
    // m_cancelled is one of its members. A cancelled form has already emitted finished(false), so
    // a second result must not follow.
    if (!self || m_cancelled)
        co_return;
    m_busy = false;
    if (failure)
        m_errorText = *failure;
    Q_EMIT changed();
    if (ok)
        Q_EMIT finished(true);
}

// The order picks the message: "abc" typed in all three fields reports tooShort, since 3 < 8 is
// tested before sameness.
QString PasswordChangeForm::check(const QString& current, const QString& next, const QString& repeat) {
    if (current.isEmpty())
        return password_text::currentMissing;
    if (next.size() < 8)
        return password_text::tooShort;
    if (repeat != next)
        return password_text::repeatDiffers;
    if (next == current)
        return password_text::sameAsCurrent;
    return {};
}

void PasswordChangeForm::submit() {
    if (!m_busy && !m_cancelled)
        spawn(submitTask());
}

QCoro::Task<void> PasswordChangeForm::submitTask() {
    if (m_busy || !m_session)
        co_return;
    const QString problem = check(m_current, m_next, m_repeat);
    if (!problem.isEmpty()) {
        m_errorText = problem;
        Q_EMIT changed();
        co_return;
    }
    QCoro::Task<void> request = m_session->changePassword(m_current, m_next);
    co_await runRequest(std::move(request));
}

bool PasswordResetForm::canSend(const QString& username, const QString& contact) {
    // Blanks around the contact do not count: " ab12 " trims to 4 characters and is refused.
    return !username.trimmed().isEmpty() && contact.trimmed().size() >= 5;
}

void PasswordResetForm::setUsername(const QString& username) {
    m_username = username;
    Q_EMIT changed();
}

void PasswordResetForm::setContact(const QString& contact) {
    m_contact = contact.left(kMaxContact);
    Q_EMIT changed();
}

void PasswordResetForm::send() {
    if (canSend() && !m_cancelled)
        spawn(sendTask());
}

QCoro::Task<void> PasswordResetForm::sendTask() {
    if (!canSend() || !m_session)
        co_return;
    QCoro::Task<void> request = m_session->requestPasswordReset(m_username, m_contact);
    co_await runRequest(std::move(request));
}

} // namespace zv
