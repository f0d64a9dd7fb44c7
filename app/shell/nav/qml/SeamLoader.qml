import QtQuick
import Zelvora.Shell

// A piece of another feature, loaded by its path when that feature is built
// in; takes no room otherwise.
Loader {
    id: seam

    property string path

    source: ScreenPaths.urlIfExists(path)
    visible: status === Loader.Ready
    onLoaded: item.width = Qt.binding(function () { return seam.width })
}
