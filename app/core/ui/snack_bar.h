#pragma once

#include <QJSValue>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zv {

// The one snack bar of a window. show() replaces whatever is showing; the
// message hides after its duration (4 s unless told otherwise). A message may
// carry one action (a label and a function): pressing it runs the function
// once and hides the bar; a message that is replaced or hides on its own
// drops its action unrun.
class SnackBar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(int serial READ serial NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)

public:
    static constexpr int kDefaultMs = 4000;

    // Needs a parent, so QML always goes through create().
    explicit SnackBar(QObject* parent);
    static SnackBar* of(QQmlEngine* engine);
    static SnackBar* create(QQmlEngine* engine, QJSEngine*) { return of(engine); }

    QString text() const { return m_text; }
    bool shown() const { return m_shown; }
    // Grows with every show, so a host can restart its entrance.
    int serial() const { return m_serial; }
    // Empty: the message has no action.
    QString actionText() const { return m_actionText; }

    Q_INVOKABLE void show(const QString& text, int durationMs = kDefaultMs);
    Q_INVOKABLE void showWithAction(const QString& text, const QString& actionText, const QJSValue& action,
                                    int durationMs = kDefaultMs);
    Q_INVOKABLE void hide();
    // The action's button was pressed: runs the shown message's action, if any.
    Q_INVOKABLE void triggerAction();

Q_SIGNALS:
    void changed();

private:
    QString m_text;
    QString m_actionText;
    QJSValue m_action;
    bool m_shown = false;
    int m_serial = 0;
    QTimer m_timer;
};

} // namespace zv
