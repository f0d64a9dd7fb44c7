import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// Hosts a self-contained account item the way a settings page would: on the
// surface, with the page margins, at most 720 wide.
Page {
    id: host
    property string source
    background: Rectangle { color: Style.colors.surface }
    Flickable {
        anchors.fill: parent
        contentHeight: loader.height + 64
        Loader {
            id: loader
            x: host.width >= 600 ? 32 : 16
            y: 32
            width: Math.min(720, host.width - 2 * x)
            source: "qrc:/" + host.source
        }
    }
}
