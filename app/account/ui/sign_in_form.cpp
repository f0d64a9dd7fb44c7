/*
 * Runs the sign-in and sign-up page: it checks the typed values, sends the matching request to the
 * session controller and shows the outcome. submit() spawns submitTask(), which copies the form
 * into a Values, lets validate() fill the error map and goes on only when that map is empty and a
 * session is there. While the request runs, m_busy blocks a second submit and a mode switch. State
 * changes are announced through the one changed() signal, and closeRequested() comes last.
 */
#include "account/ui/sign_in_form.h"

#include "account/session_controller.h"
#include "account/ui/faculty_departments.h"
#include "core/errors/app_error.h"
#include "core/settings/settings_controller.h"
#include "core/ui/scopes.h"
#include "platform/async/spawn.h"

#include <QRegularExpression>

namespace zv {

SignInForm::SignInForm(QObject* parent) : QObject(parent) {}

SignInForm::SignInForm(SessionController* session, SettingsController* settings, QObject* parent)
    : QObject(parent), m_session(session), m_settings(settings) {
    // The stored choice replaces the default of true; without settings the default stays.
    if (m_settings)
        m_rememberMe = m_settings->rememberMe();
}

void SignInForm::componentComplete() {
    if (!m_session)
        m_session = scopeFor<SessionController>(this, scope_names::session);
    if (!m_settings) {
        m_settings = scopeFor<SettingsController>(this, scope_names::settings);
        // Read only for settings found here; those passed to the constructor were read there, and
        // a second read could undo a choice made since.
        if (m_settings)
            m_rememberMe = m_settings->rememberMe();
    }
    Q_EMIT changed();
}

QVariantMap SignInForm::validate(const Values& v, bool signUp) {
    QVariantMap errors;
    if (signUp) {
        static const QRegularExpression pattern(QStringLiteral("^[a-z0-9._-]{3,24}$"));
        // The pattern judges a trimmed, lower-case copy: " Ali_K " is tested as "ali_k" and
        // passes, while "al" fails the minimum of 3.
        const QString name = v.username.trimmed().toLower();
        if (name.isEmpty())
            errors[QStringLiteral("username")] = sign_in_text::usernameRequired;
        else if (!pattern.match(name).hasMatch())
            errors[QStringLiteral("username")] = sign_in_text::usernamePattern;
    } else if (v.username.trimmed().isEmpty()) {
        errors[QStringLiteral("username")] = sign_in_text::required;
    }
    // The minimum length applies to new accounts alone, so sign-in leaves a short password for the
    // server to judge.
    if (v.password.isEmpty())
        errors[QStringLiteral("password")] = sign_in_text::passwordRequired;
    else if (signUp && v.password.size() < 6)
        errors[QStringLiteral("password")] = sign_in_text::passwordShort;
    // The remaining fields belong to sign-up; values left in them must not block a sign-in.
    if (!signUp)
        return errors;
    if (v.passwordRepeat != v.password)
        errors[QStringLiteral("passwordRepeat")] = sign_in_text::passwordsDiffer;
    if (v.firstName.trimmed().isEmpty())
        errors[QStringLiteral("firstName")] = sign_in_text::required;
    if (v.lastName.trimmed().isEmpty())
        errors[QStringLiteral("lastName")] = sign_in_text::required;
    if (v.faculty.isEmpty())
        errors[QStringLiteral("faculty")] = sign_in_text::chooseFaculty;
    if (v.department.isEmpty())
        errors[QStringLiteral("department")] = sign_in_text::chooseDepartment;
    else if (v.department == kDepartmentNotListed && v.departmentText.trimmed().isEmpty())
        errors[QStringLiteral("departmentText")] = sign_in_text::required;
    if (!v.noticeRead)
        errors[QStringLiteral("notice")] = sign_in_text::consentRequired;
    if (!v.transferConsent)
        errors[QStringLiteral("transfer")] = sign_in_text::consentRequired;
    return errors;
}

QString SignInForm::requestDepartment(const Values& v) {
    // The fallback entry is a label for the list, so the trimmed typed name is sent in its place.
    return v.department == kDepartmentNotListed ? v.departmentText.trimmed() : v.department;
}

void SignInForm::setSignUpMode(bool on) {
    if (m_busy)
        return;
    m_signUpMode = on;
    m_errorText.clear();
    m_infoText.clear();
    Q_EMIT changed();
}

void SignInForm::chooseFaculty(const QString& faculty) {
    m_faculty = faculty;
    // The department belonged to the previous faculty's list. Its two messages go with it, while
    // the other messages stay until the next submit.
    m_department.clear();
    m_errors.remove(QStringLiteral("department"));
    m_errors.remove(QStringLiteral("departmentText"));
    Q_EMIT changed();
}

QStringList SignInForm::faculties() const {
    return zv::faculties();
}

QStringList SignInForm::departments() const {
    if (m_faculty.isEmpty())
        return {};
    // The fallback entry goes last, after the faculty's own departments.
    return departmentsOf(m_faculty) << kDepartmentNotListed;
}

bool SignInForm::departmentNotListed() const {
    return m_department == kDepartmentNotListed;
}

QString SignInForm::notListedLabel() const {
    return kDepartmentNotListed;
}

SignInForm::Values SignInForm::values() const {
    return Values{m_username, m_password,   m_passwordRepeat, m_firstName,  m_lastName,
                  m_faculty,  m_department, m_departmentText, m_noticeRead, m_transferConsent};
}

void SignInForm::submit() {
    if (!m_busy)
        spawn(submitTask());
}

void SignInForm::resetRequested() {
    m_errorText.clear();
    m_infoText = sign_in_text::resetReceived;
    Q_EMIT changed();
}

QCoro::Task<void> SignInForm::submitTask() {
    if (m_busy)
        co_return;
    QPointer<SignInForm> self(this);
    m_errorText.clear();
    m_infoText.clear();
    // Copied before the wait, so edits made while the request runs change neither what is sent nor
    // which mode the result is read for.
    const Values v = values();
    const bool signUp = m_signUpMode;
    m_errors = validate(v, signUp);
    // A missing session stops here too, possibly with an empty error map.
    if (!m_errors.isEmpty() || !m_session) {
        Q_EMIT changed();
        co_return;
    }
    m_busy = true;
    Q_EMIT changed();
    // Saved whatever the outcome.
    if (m_settings)
        m_settings->setRememberMe(m_rememberMe);

    // Kept in the coroutine's frame, because m_session cannot be read once the form is destroyed
    // during the wait.
    QPointer<SessionController> session = m_session;
    bool close = false;
    std::optional<QString> failure;
    try {
        if (signUp) {
            SignUpRequest request;
            request.username = v.username;
            request.password = v.password;
            request.firstName = v.firstName;
            request.lastName = v.lastName;
            request.department = requestDepartment(v);
            request.faculty = v.faculty;
            request.aiConsent = m_aiConsent;
            co_await session->signUp(request);
            // A sign-up can succeed without opening a session; the page closes only if one is
            // open, and the pointer is tested again after the wait.
            close = session && session->isSignedIn();
        } else {
            co_await session->signIn(v.username, v.password);
            close = true;
        }
    } catch (const AppError& e) {
        failure = e.message();
    } catch (...) {
        // Not a user-facing failure: nothing to show.
    }
    // The form may be gone by now; from here on members are touched.
    if (!self)
        co_return;
    m_busy = false;
    if (failure) {
        m_errorText = *failure;
    } else if (signUp && !close) {
        m_signUpMode = false;
        m_infoText = sign_in_text::accountCreated;
    }
    Q_EMIT changed();
    // Emitted last, so a handler that closes the page finds busy and the texts already settled.
    if (close)
        Q_EMIT closeRequested();
}

} // namespace zv
