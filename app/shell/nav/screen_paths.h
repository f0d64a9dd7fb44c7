#pragma once

#include "core/ui/ui_helpers.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zv {

// Screens of features that are not built in are left out or announced as
// coming soon (screenExists, core/ui).
class ScreenPaths : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ScreenPaths(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE bool exists(const QString& path) const { return screenExists(path); }
    // The screen's URL when it exists, else an empty text (for a Loader's source).
    Q_INVOKABLE QString urlIfExists(const QString& path) const;
};

} // namespace zv
