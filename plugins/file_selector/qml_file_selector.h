#pragma once

#include "platform/desktop/file_selector.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QQmlEngine;
class QQuickWindow;

namespace zv {

// The file-open dialog of Qt Quick Dialogs (the system's own where the
// platform has one), made in the application's engine over its window.
// The window is asked for when a dialog opens: it may not exist yet when
// the selector is made.
class QmlFileSelector : public QObject, public FileSelector {
    Q_OBJECT
public:
    QmlFileSelector(QQmlEngine* engine, std::function<QQuickWindow*()> window);

    QCoro::Task<std::optional<SelectedFile>> openFile(QString title, QList<FileTypeGroup> groups) override;

private:
    QPointer<QQmlEngine> m_engine;
    std::function<QQuickWindow*()> m_window;
    bool m_open = false;
};

namespace detail {
// Waits for the dialog's accepted() or rejected().
class DialogLatch : public QObject {
    Q_OBJECT
public:
    bool isDone() const { return m_done; }
    bool accepted() const { return m_accepted; }
public Q_SLOTS:
    void accept() { finish(true); }
    void reject() { finish(false); }
Q_SIGNALS:
    void done();

private:
    void finish(bool accepted) {
        if (m_done)
            return;
        m_done = true;
        m_accepted = accepted;
        Q_EMIT done();
    }
    bool m_done = false;
    bool m_accepted = false;
};
} // namespace detail

} // namespace zv
