#pragma once

#include "support/screen/screen_kit.h"
#include "support/temp_dir.h"

#include <QQuickItem>
#include <QUrl>

namespace zv::test {

// The kit loads a screen bare; inside the application every screen sits in a
// ThemeRoot, which gives the stock controls the palette (a dark palette then
// has dark fields and menus). This loads the screen the way the application shows it.
inline QQuickItem* loadThemed(ScreenKit& kit, const TempDir& dir, const QString& screen) {
    const QString harness =
        dir.write("themed.qml",
                  QStringLiteral("import QtQuick\nimport Zelvora.Theme\n"
                                 "ThemeRoot { Loader { objectName: \"screenLoader\"; anchors.fill: parent; "
                                 "source: \"qrc:/%1\" } }\n")
                      .arg(screen)
                      .toUtf8());
    QQuickItem* root = kit.load(QUrl::fromLocalFile(harness).toString());
    kit.settle(100);
    return root;
}

// Repeater rows and loaded screens are not QObject children of the page: walk the item tree.
inline QQuickItem* itemNamed(QQuickItem* root, const QString& name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = itemNamed(child, name))
            return found;
    return nullptr;
}

inline QString textOf(QQuickItem* item) {
    return item ? item->property("text").toString() : QString();
}

} // namespace zv::test
