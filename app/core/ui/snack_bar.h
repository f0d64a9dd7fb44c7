#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zv {

// The one snack bar of a window. show() replaces whatever is showing; the
// message hides after its duration (4 s unless told otherwise).
class SnackBar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(int serial READ serial NOTIFY changed)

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

    Q_INVOKABLE void show(const QString& text, int durationMs = kDefaultMs);
    Q_INVOKABLE void hide();

Q_SIGNALS:
    void changed();

private:
    QString m_text;
    bool m_shown = false;
    int m_serial = 0;
    QTimer m_timer;
};

} // namespace zv
