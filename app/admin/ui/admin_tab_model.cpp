/*
 * Carries the loading and action flow that tab view-models inherit. load() awaits the subclass's
 * fetch, which changes nothing shown itself but returns a commit step, and runs that step only if
 * the answer is still current. runAction() awaits the service call, reports the outcome and then
 * awaits the follow-up step, such as the one from reloadStep(). Both coroutines can outlive the
 * model, so each checks a QPointer after its await.
 */
#include "admin_tab_model.h"

#include "admin/admin_scope.h"
#include "core/errors/app_error.h"
#include "core/ui/scopes.h"
#include "core/ui/snack_bar.h"
#include "platform/async/spawn.h"

#include <QQmlEngine>

namespace zv {

AdminTabModel::AdminTabModel(QObject* parent) : QObject(parent) {}

// m_injected is set even for null arguments, so a model built this way never searches the engine
// for a service or snack bar.
AdminTabModel::AdminTabModel(AdminService* service, SnackBar* snackBar, QObject* parent)
    : QObject(parent), m_service(service), m_snackBar(snackBar), m_injected(true) {}

void AdminTabModel::componentComplete() {
    reload();
}

AdminService* AdminTabModel::service() {
    // A lookup that finds nothing is not remembered, so the next call tries again.
    if (!m_injected && !m_service) {
        if (auto* holder = scopeFor<AdminScopeHolder>(this, scope_names::admin))
            m_service = holder->service();
    }
    return m_service;
}

void AdminTabModel::showSnack(const QString& text) {
    if (!m_snackBar && !m_injected) {
        if (QQmlEngine* engine = qmlEngine(this))
            m_snackBar = SnackBar::of(engine);
    }
    if (m_snackBar)
        m_snackBar->show(text, kSnackMs);
}

namespace {
QCoro::Task<void> loadIfAlive(QPointer<AdminTabModel> self) {
    if (self)
        co_await self->load();
}
} // namespace

void AdminTabModel::reload() {
    spawn(loadIfAlive(this));
}

QCoro::Task<void> AdminTabModel::load() {
    QPointer<AdminTabModel> self(this);
    AdminService* admin = service();
    if (!admin)
        co_return;
    const int generation = ++m_generation;
    m_loading = true;
    Q_EMIT loadStateChanged();
    std::optional<QString> failure;
    Commit commit;
    try {
        commit = co_await fetch(*admin);
    } catch (const AppError& e) {
        failure = e.message();
    }
    // Gone, or overtaken by a newer load: this answer is dropped.
    if (!self || generation != m_generation)
        co_return;
    // Only the newest load gets here; an overtaken one leaves m_loading true for the load that
    // replaced it.
    m_loading = false;
    if (failure) {
        // A reload that fails keeps the page; only the first load shows it.
        if (!m_loaded)
            m_error = *failure;
    } else {
        // The rows are stored before the flags change and loadStateChanged() fires, so a listener
        // that sees loaded also finds the rows.
        commit();
        m_loaded = true;
        m_error.clear();
    }
    Q_EMIT loadStateChanged();
}

AdminTabModel::Step AdminTabModel::reloadStep() {
    QPointer<AdminTabModel> self(this);
    return [self] { return loadIfAlive(self); };
}

QCoro::Task<bool> AdminTabModel::runAction(Action action, QString successText, Step after) {
    QPointer<AdminTabModel> self(this);
    AdminService* admin = service();
    if (!admin)
        co_return false;
    std::optional<QString> failure;
    try {
        co_await action(*admin);
    } catch (const AppError& e) {
        failure = e.message();
    }
    // With the model gone there is no message and no follow-up step, but the caller still learns
    // whether the action succeeded.
    if (!self)
        co_return !failure;
    if (failure) {
        showSnack(*failure);
        co_return false;
    }
    if (!successText.isEmpty())
        showSnack(successText);
    if (after)
        co_await after();
    co_return true;
}

} // namespace zv
