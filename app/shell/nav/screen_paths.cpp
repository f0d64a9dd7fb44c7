/*
 * Prefixes qrc:/ to an existing screen's path, so that path must carry no leading slash.
 */
#include "shell/nav/screen_paths.h"

#include <QFile>

namespace zv {

QString ScreenPaths::urlIfExists(const QString& path) const {
    return screenExists(path) ? QStringLiteral("qrc:/") + path : QString();
}

} // namespace zv
