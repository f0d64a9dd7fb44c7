/*
 * Records a user's consent to AI features from the gate's button, and asks for it once on behalf
 * of C++ view-models. The gate writes through the session and reports a failed write by snack bar
 * and by signal. The one-off step creates a small QML object, calls its method and turns the
 * promise it returns into a bool that a coroutine can await.
 */
#include "ai/ui/ai_consent.h"

#include "account/session_controller.h"
#include "core/errors/app_error.h"
#include "core/ui/scopes.h"
#include "core/ui/snack_bar.h"
#include "platform/async/spawn.h"

#include <QCoroSignal>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

namespace zv {

AiConsentGateModel::AiConsentGateModel(QObject* parent) : QObject(parent) {}

void AiConsentGateModel::componentComplete() {
    if (!m_session)
        m_session = scopeFor<SessionController>(this, scope_names::session);
}

void AiConsentGateModel::accept() {
    if (m_busy)
        return;
    spawn(acceptTask());
}

QCoro::Task<void> AiConsentGateModel::acceptTask() {
    // Taken before anything is awaited: the gate may be gone afterwards.
    QPointer<SessionController> session = m_session;
    QPointer<SnackBar> snack;
    if (QQmlEngine* engine = qmlEngine(this))
        snack = SnackBar::of(engine);
    QPointer<AiConsentGateModel> self(this);
    if (!session || m_busy)
        co_return;
    m_busy = true;
    Q_EMIT busyChanged();
    std::optional<QString> failure;
    try {
        co_await session->setAiConsent(true);
    } catch (const AppError& e) {
        failure = e.message();
    }
    // Shown before the check of self, so the user still learns of a failed write when the gate was
    // destroyed during the wait.
    if (failure && snack)
        snack->show(*failure);
    if (!self)
        co_return;
    m_busy = false;
    Q_EMIT busyChanged();
    if (failure)
        Q_EMIT failed(*failure);
}

QCoro::Task<bool> ensureAiConsent(QObject* context) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        co_return false;
    QQmlComponent component(engine);
    component.setData("import Zelvora.Ai\nAiConsentStep {}", QUrl());
    // Lives until the step has settled.
    std::unique_ptr<QObject> consent(component.create(qmlContext(context)));
    if (!consent)
        co_return false;
    QJSValue self = engine->newQObject(consent.get());
    QJSValue promise = self.property(QStringLiteral("ensureAiConsent"))
                           .callWithInstance(self, {engine->newQObject(context)});
    auto* sink = new AiPromiseSink;
    // The sink has no parent, so the engine would take ownership in newQObject and its garbage
    // collector could delete what sinkOwner also deletes.
    QJSEngine::setObjectOwnership(sink, QJSEngine::CppOwnership);
    std::unique_ptr<AiPromiseSink> sinkOwner(sink);
    QJSValue sinkValue = engine->newQObject(sink);
    QJSValue then = promise.property(QStringLiteral("then"));
    if (!then.isCallable())
        co_return false;
    then.callWithInstance(promise, {sinkValue.property(QStringLiteral("resolve")),
                                    sinkValue.property(QStringLiteral("reject"))});
    // Promise callbacks run after then() has returned, not inside it, so the signal cannot fire
    // before this wait starts.
    const bool granted = co_await qCoro(sink, &AiPromiseSink::settled);
    co_return granted;
}

} // namespace zv
