/*
 * Runs the life of an admin section: one start, then loads that may overlap, with counters
 * deciding which result is shown. Each load notes the generation, account ticket and its own
 * serial before awaiting the subclass's fetch, and checks them afterwards. A new key or account
 * raises the generation, which drops the loads still running. Actions go through runAdminAction
 * with reloader(), so their reloads take the same path.
 */
#include "admin/ui/admin_section.h"

#include "account/session_controller.h"
#include "platform/async/spawn.h"

#include <QJSEngine>
#include <QPointer>

namespace zv {

namespace {

QCoro::Task<void> loadIfAlive(QPointer<AdminSection> section) {
    if (section)
        co_await section->load();
}

void callBack(const QJSValue& done, const QJSValueList& args) {
    if (done.isCallable()) {
        QJSValue fn = done;
        fn.call(args);
    }
}

QCoro::Task<void> reloadThenCall(QPointer<AdminSection> section, QJSValue done) {
    co_await loadIfAlive(section);
    // Checked again because the section may have been destroyed during the load.
    if (section)
        callBack(done, {});
}

QCoro::Task<void> actionThenCall(QPointer<AdminSection> section, QCoro::Task<bool> action, QJSValue done) {
    const bool ok = co_await std::move(action);
    if (section)
        callBack(done, {QJSValue(ok)});
}

} // namespace

AdminSection::AdminSection(QObject* parent) : QObject(parent) {}

AdminSection::~AdminSection() = default;

void AdminSection::componentComplete() {
    m_complete = true;
    // A context set beforehand wins over the engine's. It must be in place before start(), which
    // takes the user source and session from it.
    if (!m_context.service)
        m_context = AdminContext::of(this);
    start();
}

void AdminSection::start() {
    if (m_started)
        return;
    m_started = true;
    // Set before the first load, which takes its ticket from this guard.
    m_account.setUserSource(m_context.currentUser());
    if (m_context.session)
        connect(m_context.session, &SessionController::changed, this, &AdminSection::accountMaybeChanged);
    spawn(load());
}

void AdminSection::accountMaybeChanged() {
    if (!m_account.accountChanged())
        return;
    // The subclass clears its inputs first, so the fetch begun by startAfresh() already reads the
    // cleared ones.
    forgetAccount();
    startAfresh();
}

void AdminSection::replaceKey(const QVariant& key) {
    if (key == m_key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
}

void AdminSection::setKey(const QVariant& key) {
    if (key == m_key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
    // Before the start the key is only stored; start() makes the first load with it.
    if (!m_started)
        return;
    startAfresh();
}

void AdminSection::startAfresh() {
    // A fresh section: nothing shown, results of the old key or account dropped.
    ++m_generation;
    // Dropped loads return before removing their serial, so without this loading() would stay
    // true.
    m_pending.clear();
    m_value = QVariant();
    m_error.clear();
    m_shownSerial = m_serial;
    Q_EMIT changed();
    spawn(load());
}

QCoro::Task<void> AdminSection::load() {
    QPointer<AdminSection> self(this);
    const int generation = m_generation;
    const AccountGuard::Ticket account = m_account.ticket();
    const int serial = ++m_serial;
    const AdminService* service = m_context.service;
    if (!service) {
        m_error = QStringLiteral("Yönetim servisi hazır değil.");
        Q_EMIT changed();
        co_return;
    }
    m_pending.insert(serial);
    Q_EMIT changed();
    QVariant result;
    std::optional<QString> failure;
    try {
        result = co_await fetch(*service);
    } catch (...) {
        failure = adminFailureText(std::current_exception());
    }
    // self is tested first: m_generation may be read only while the section exists.
    if (!self || generation != m_generation)
        co_return;
    if (!m_account.holds(account)) {
        // The session has not said so yet: the account changed all the same.
        accountMaybeChanged();
        co_return;
    }
    m_pending.remove(serial);
    // If loads 1 and 2 overlap and 2 succeeds first, m_shownSerial is 2 and load 1 changes neither
    // value nor error. A failure leaves m_shownSerial alone, so an older load that succeeds later
    // can still be shown.
    if (serial > m_shownSerial) {
        if (failure) {
            m_error = *failure;
        } else {
            m_shownSerial = serial;
            // An invalid result becomes an empty map, so hasValue() is true after every applied
            // success.
            m_value = result.isValid() ? result : QVariant(QVariantMap());
            m_error.clear();
        }
    }
    Q_EMIT changed();
}

AdminReload AdminSection::reloader() {
    QPointer<AdminSection> self(this);
    return [self] { return loadIfAlive(self); };
}

void AdminSection::reload(const QJSValue& done) {
    spawn(reloadThenCall(QPointer<AdminSection>(this), done));
}

QCoro::Task<bool> AdminSection::runAction(AdminAction action, std::optional<QString> successText) {
    return runAdminAction(m_context, std::move(action), std::move(successText), reloader());
}

void AdminSection::startAction(AdminAction action, std::optional<QString> successText, const QJSValue& done) {
    spawn(actionThenCall(QPointer<AdminSection>(this), runAction(std::move(action), std::move(successText)),
                         done));
}

} // namespace zv
