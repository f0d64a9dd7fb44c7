#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

#include <functional>

namespace zv {

class AdminService;
class SnackBar;

// What every console tab's view-model shares: the service (injected by tests,
// else AdminScope's), the window's snack bar, a list load that keeps the old
// page when a reload fails and drops answers overtaken by a newer load, and
// the action runner that reports through the snack bar and reloads only
// after a success.
class AdminTabModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    // Until the first load ends: a spinner. Then the rows, or without rows the error.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadStateChanged)
    Q_PROPERTY(QString error READ error NOTIFY loadStateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadStateChanged)

public:
    static constexpr int kSnackMs = 4000;
    using Action = std::function<QCoro::Task<void>(AdminService&)>;
    using Step = std::function<QCoro::Task<void>()>;

    explicit AdminTabModel(QObject* parent = nullptr);
    AdminTabModel(AdminService* service, SnackBar* snackBar, QObject* parent = nullptr);

    bool loaded() const { return m_loaded; }
    QString error() const { return m_error; }
    bool loading() const { return m_loading; }

    // Loads the rows; an AppError becomes the error text (the rows stay).
    QCoro::Task<void> load();
    Q_INVOKABLE void reload();

    // Runs the action; true when it succeeded. A success shows the text (if
    // any), then awaits the step; an AppError shows its text and skips the step.
    QCoro::Task<bool> runAction(Action action, QString successText, Step after);
    // The usual step: the tab's own reload.
    Step reloadStep();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void loadStateChanged();
    void rowsChanged();

protected:
    // Fetches the rows and answers the step that stores them (and emits
    // rowsChanged()); it runs only when no newer load began meanwhile.
    // Throws AppError on failure.
    using Commit = std::function<void()>;
    virtual QCoro::Task<Commit> fetch(AdminService& service) = 0;
    AdminService* service();
    void showSnack(const QString& text);

private:
    AdminService* m_service = nullptr;
    QPointer<SnackBar> m_snackBar;
    bool m_injected = false;
    bool m_loaded = false;
    bool m_loading = false;
    QString m_error;
    int m_generation = 0;
};

} // namespace zv
