#pragma once

#include "support/screen/screen_kit.h"

#include <QList>
#include <QMetaObject>
#include <QQuickItem>
#include <QString>

namespace zv::test {

// Every item of that name below root. List rows are not QObject children of
// their view, so this walks the item tree.
inline QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> out;
    if (!root)
        return out;
    if (root->objectName() == name)
        out << root;
    for (QQuickItem* child : root->childItems())
        out << itemsNamed(child, name);
    return out;
}

// Opens a message bubble's menu and answers its entry of that name ("menuReport").
inline QObject* menuEntry(ScreenKit& kit, QQuickItem* bubble, const QString& name) {
    QMetaObject::invokeMethod(bubble, "openMenu", Q_ARG(QVariant, 20), Q_ARG(QVariant, 10));
    kit.settle(300);
    QObject* entry = nullptr;
    for (QObject* o : bubble->findChildren<QObject*>(name))
        entry = o;
    return entry;
}

} // namespace zv::test
