#pragma once

#include "admin/ui/admin_console.h"

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QQmlParserStatus>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace zv {

// The state behind AdminAsyncSection: loads once when it is ready (in QML:
// when the component completes), again through reload(), and afresh when
// its key changes. A failed first load leaves `error` without a value (the
// error view); a failed reload keeps the value shown. A result that arrives
// after the key changed, or after a newer load was shown, is dropped. Another
// signed-in account is treated like a new key: nothing of the last one stays
// shown and the section loads afresh.
//
// Subclasses implement fetch(). It runs eagerly up to its first co_await:
// read members before it, never after (the section may be gone by then).
// Subclasses derive from zv::AdminSection by its full name: Qt 6.4's type registrar
// finds a QML base type only under the name the class is registered with.
class AdminSection : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(QVariant key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY changed)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool started READ started NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)

public:
    explicit AdminSection(QObject* parent = nullptr);
    ~AdminSection() override;

    QVariant key() const { return m_key; }
    void setKey(const QVariant& key);
    QVariant value() const { return m_value; }
    bool hasValue() const { return m_value.isValid(); }
    QString error() const { return m_error; }
    bool started() const { return m_started; }
    bool loading() const { return !m_pending.isEmpty(); }
    const AdminContext& context() const { return m_context; }

    // For tests that build a section without an engine; start() then loads.
    void setContext(AdminContext context) { m_context = std::move(context); }
    void start();

    // One load; completes when its result was applied or dropped.
    QCoro::Task<void> load();
    // The section's reload operation as runAdminAction takes it.
    AdminReload reloader();
    // Starts a load; calls done() afterwards, failed or not (pull-down, "Tekrar dene").
    Q_INVOKABLE void reload(const QJSValue& done = QJSValue());

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void keyChanged();

protected:
    virtual QCoro::Task<QVariant> fetch(const AdminService& service) = 0;
    // Another account signed in: a subclass forgets what the last one typed or
    // chose (the section then loads afresh).
    virtual void forgetAccount() {}
    // Sets the key without a load of its own (inside forgetAccount()).
    void replaceKey(const QVariant& key);
    const AccountGuard& account() const { return m_account; }

    // runAdminAction with this section's context and reload; done(bool) is
    // called in QML when the section still exists.
    void startAction(AdminAction action, std::optional<QString> successText, const QJSValue& done);
    QCoro::Task<bool> runAction(AdminAction action, std::optional<QString> successText);

private:
    // Forgets what is shown and loads again (a new key or account).
    void startAfresh();
    void accountMaybeChanged();

    AdminContext m_context;
    AccountGuard m_account;
    QVariant m_key;
    QVariant m_value;
    QString m_error;
    bool m_started = false;
    bool m_complete = false;
    int m_generation = 0; // grows with every key change
    int m_serial = 0;     // grows with every load
    int m_shownSerial = 0;
    QSet<int> m_pending; // loads of the current generation still running
};

} // namespace zv
