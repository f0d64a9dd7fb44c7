/*
 * Keeps a table of published objects by scope name for each QML engine. The table is a child of
 * its engine, made on first use and destroyed with it. Publishing and every lookup go through it,
 * so an object has to be published before QML first asks for its singleton.
 */
#include "core/ui/scopes.h"

#include "platform/base/debug_line.h"

#include <QHash>
#include <QQmlEngine>

namespace zv {
namespace {

class ScopeTable : public QObject {
public:
    using QObject::QObject;
    // Guarded pointers: an object destroyed elsewhere reads as null instead of dangling.
    QHash<QString, QPointer<QObject>> objects;
};

ScopeTable* tableOf(QQmlEngine* engine) {
    // By name: the table has no meta-object of its own to be found by.
    QObject* found = engine->findChild<QObject*>(QStringLiteral("zvScopes"), Qt::FindDirectChildrenOnly);
    if (auto* table = dynamic_cast<ScopeTable*>(found))
        return table;
    auto* table = new ScopeTable(engine);
    table->setObjectName(QStringLiteral("zvScopes"));
    return table;
}

} // namespace

AppScopeHolder::AppScopeHolder(QObject* box, QObject* parent) : QObject(parent), m_box(box) {
    // The box is known only as a QObject, so the signal is looked up and connected by name; a box
    // without it is held but never notifies.
    if (box && box->metaObject()->indexOfSignal("changed()") >= 0)
        connect(box, SIGNAL(changed()), this, SLOT(boxChanged()));
}

AppScopeHolder* AppScopeHolder::create(QQmlEngine* engine, QJSEngine*) {
    ScopeTable* table = tableOf(engine);
    // Also true when the published holder has been destroyed.
    if (!table->objects.value(scope_names::app)) {
        // Outside the tree: a holder without a box.
        table->objects.insert(scope_names::app, new AppScopeHolder(nullptr, table));
    }
    return scopeSingleton<AppScopeHolder>(engine, scope_names::app);
}

void AppScopeHolder::boxChanged() {
    // Raised before the signal, so bindings that re-evaluate read a new number.
    ++m_revision;
    Q_EMIT changed();
}

QStringList rootScopeNames() {
    return {scope_names::ai,     scope_names::admin,  scope_names::settings, scope_names::session,
            scope_names::chat,   scope_names::update, scope_names::gpa,      scope_names::ois,
            scope_names::course, scope_names::study};
}

void setScopeObject(QQmlEngine* engine, const QString& name, QObject* obj) {
    if (engine == nullptr)
        return;
    // Publishing a name again replaces the earlier object.
    tableOf(engine)->objects.insert(name, obj);
}

QObject* scopeObject(QQmlEngine* engine, const QString& name) {
    if (engine == nullptr)
        return nullptr;
    return tableOf(engine)->objects.value(name);
}

QObject* publishedScope(QQmlEngine* engine, const QString& name) {
    QObject* obj = scopeObject(engine, name);
    if (obj == nullptr)
        debugLine(QStringLiteral("Kapsam yayımlanmadı: ") + name);
    return obj;
}

QObject* scopeObjectFor(const QObject* qmlObject, const QString& name) {
    // An object not created by QML has no engine, which gives null as well.
    return qmlObject ? scopeObject(qmlEngine(qmlObject), name) : nullptr;
}

} // namespace zv
