#pragma once

#include <QJSEngine>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

namespace zv {

// App-wide objects reach QML as typed singletons, one per scope
// (SessionScope, SettingsScope, ...), each declared by the module of its
// type through a foreign wrapper (see scopeSingleton). Each engine has its
// own set: the root publishes an object with setScopeObject before the first
// screen is created, and the singleton of that name is that very object, so
// a binding to SessionScope.profile follows the controller's changed().
// AppScope is a holder whose `box` is the process's SecureBox (or null).
namespace scope_names {
inline const QString app = QStringLiteral("AppScope");
inline const QString ai = QStringLiteral("AiScope");
inline const QString admin = QStringLiteral("AdminScope");
inline const QString settings = QStringLiteral("SettingsScope");
inline const QString session = QStringLiteral("SessionScope");
inline const QString chat = QStringLiteral("ChatScope");
inline const QString update = QStringLiteral("UpdateScope");
inline const QString gpa = QStringLiteral("GpaScope");
inline const QString ois = QStringLiteral("OisScope");
inline const QString course = QStringLiteral("CourseScope");
inline const QString study = QStringLiteral("StudyScope");
} // namespace scope_names

// The ten scopes of the root, outermost first.
QStringList rootScopeNames();

// Notifies whenever the box does (its signal is `changed()`), so bindings
// that read `revision` re-evaluate.
class AppScopeHolder : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppScope)
    QML_SINGLETON
    Q_PROPERTY(QObject* box READ box NOTIFY changed)
    Q_PROPERTY(int revision READ revision NOTIFY changed)

public:
    explicit AppScopeHolder(QObject* box, QObject* parent = nullptr);
    // The engine's holder; outside the tree one without a box.
    static AppScopeHolder* create(QQmlEngine* engine, QJSEngine*);
    QObject* box() const { return m_box; }
    int revision() const { return m_revision; }

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void boxChanged();

private:
    QPointer<QObject> m_box;
    int m_revision = 0;
};

// Publishes obj under the scope name for this engine. The engine never owns it.
void setScopeObject(QQmlEngine* engine, const QString& name, QObject* obj);
QObject* scopeObject(QQmlEngine* engine, const QString& name);

// The scope object of that name for the engine a QML-created object lives in
// (a view-model reaching its services), or null outside an engine.
QObject* scopeObjectFor(const QObject* qmlObject, const QString& name);
template <typename T> T* scopeFor(const QObject* qmlObject, const QString& name) {
    return qobject_cast<T*>(scopeObjectFor(qmlObject, name));
}

// The create() of a scope's singleton: the object published for the engine,
// which stays C++'s. Null when nobody published one of that type; QML then
// warns and the singleton is unavailable.
QObject* publishedScope(QQmlEngine* engine, const QString& name);
template <typename T> T* scopeSingleton(QQmlEngine* engine, const QString& name) {
    T* obj = qobject_cast<T*>(publishedScope(engine, name));
    if (obj)
        QJSEngine::setObjectOwnership(obj, QJSEngine::CppOwnership);
    return obj;
}

} // namespace zv
