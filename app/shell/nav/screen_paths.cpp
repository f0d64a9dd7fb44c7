#include "shell/nav/screen_paths.h"

#include <QFile>

namespace zv {

bool screenExists(const QString& path) {
    return !path.isEmpty() && !path.contains(QLatin1String("..")) &&
           QFile::exists(QStringLiteral(":/") + path);
}

QString ScreenPaths::urlIfExists(const QString& path) const {
    return screenExists(path) ? QStringLiteral("qrc:/") + path : QString();
}

} // namespace zv
