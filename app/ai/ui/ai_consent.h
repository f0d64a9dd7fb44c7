#pragma once

#include "account/session_controller.h"

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace zv {

// The accept button of the consent card: records the consent through the
// session, which then notifies, so every gate on screen shows its content.
class AiConsentGateModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit AiConsentGateModel(QObject* parent = nullptr);

    bool busy() const { return m_busy; }
    // For tests that build the model without an engine.
    void setSession(SessionController* session) { m_session = session; }

    Q_INVOKABLE void accept();
    QCoro::Task<void> acceptTask();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void busyChanged();
    // A failed write, with its Turkish text (also shown in the snack bar).
    void failed(const QString& message);

private:
    QPointer<SessionController> m_session;
    bool m_busy = false;
};

// Receives the settled value of a QML promise.
class AiPromiseSink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void resolve(const QJSValue& value) { Q_EMIT settled(value.isBool() && value.toBool()); }
    Q_INVOKABLE void reject(const QJSValue&) { Q_EMIT settled(false); }
Q_SIGNALS:
    void settled(bool value);
};

// The consent step of one-off AI actions, for view-models: runs the QML
// AiConsentStep.ensureAiConsent in the engine `context` lives in and returns
// its answer (false without an engine).
QCoro::Task<bool> ensureAiConsent(QObject* context);

} // namespace zv
