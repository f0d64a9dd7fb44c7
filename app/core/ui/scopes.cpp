#include "core/ui/scopes.h"

#include "platform/base/debug_line.h"

#include <QHash>
#include <QQmlEngine>

namespace zv {
namespace {

class ScopeTable : public QObject {
public:
    using QObject::QObject;
    QHash<QString, QPointer<QObject>> objects;
    QObject* missing = nullptr; // stands in for a scope nobody published
};

ScopeTable* tableOf(QQmlEngine* engine) {
    if (auto* table = engine->findChild<ScopeTable*>(QStringLiteral("zvScopes"), Qt::FindDirectChildrenOnly))
        return table;
    auto* table = new ScopeTable(engine);
    table->setObjectName(QStringLiteral("zvScopes"));
    return table;
}

template <int N> QObject* provide(QQmlEngine* engine, QJSEngine*);

QObject* lookup(QQmlEngine* engine, const QString& name) {
    ScopeTable* table = tableOf(engine);
    if (QObject* obj = table->objects.value(name)) {
        QJSEngine::setObjectOwnership(obj, QJSEngine::CppOwnership);
        return obj;
    }
    if (name == scope_names::app) {
        // Outside the tree: a holder without a box.
        auto* holder = new AppScopeHolder(nullptr, table);
        table->objects.insert(name, holder);
        QJSEngine::setObjectOwnership(holder, QJSEngine::CppOwnership);
        return holder;
    }
    debugLine(QStringLiteral("Kapsam yayımlanmadı: ") + name);
    if (!table->missing) {
        table->missing = new QObject(table);
        QJSEngine::setObjectOwnership(table->missing, QJSEngine::CppOwnership);
    }
    return table->missing;
}

const QStringList& allNames() {
    static const QStringList names = [] {
        QStringList list{scope_names::app};
        list += rootScopeNames();
        return list;
    }();
    return names;
}

template <int N> QObject* provide(QQmlEngine* engine, QJSEngine*) {
    return lookup(engine, allNames().at(N));
}

template <int... I> void registerAll(std::integer_sequence<int, I...>) {
    (qmlRegisterSingletonType<QObject>("Zelvora.Scopes", 1, 0, allNames().at(I).toLatin1().constData(),
                                       &provide<I>),
     ...);
}

} // namespace

AppScopeHolder::AppScopeHolder(QObject* box, QObject* parent) : QObject(parent), m_box(box) {
    if (box && box->metaObject()->indexOfSignal("changed()") >= 0)
        connect(box, SIGNAL(changed()), this, SLOT(boxChanged()));
}

void AppScopeHolder::boxChanged() {
    ++m_revision;
    Q_EMIT changed();
}

QStringList rootScopeNames() {
    return {scope_names::ai,     scope_names::admin,  scope_names::settings, scope_names::session,
            scope_names::chat,   scope_names::update, scope_names::gpa,      scope_names::ois,
            scope_names::course, scope_names::study};
}

void registerScopeTypes() {
    static const bool done = [] {
        registerAll(std::make_integer_sequence<int, 11>{});
        return true;
    }();
    (void)done;
}

void setScopeObject(QQmlEngine* engine, const QString& name, QObject* obj) {
    if (engine == nullptr)
        return;
    tableOf(engine)->objects.insert(name, obj);
}

QObject* scopeObject(QQmlEngine* engine, const QString& name) {
    if (engine == nullptr)
        return nullptr;
    return tableOf(engine)->objects.value(name);
}

QObject* scopeObjectFor(const QObject* qmlObject, const QString& name) {
    return qmlObject ? scopeObject(qmlEngine(qmlObject), name) : nullptr;
}

} // namespace zv
