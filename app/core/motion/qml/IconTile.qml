import QtQuick
import Zelvora.Ui
import Zelvora.Motion

// An icon on a rounded square tinted with the icon's colour.
Rectangle {
    id: tile

    property string icon: "info"
    property color tint: Style.colors.primary
    property real size: 40

    width: size
    height: size
    radius: 0.3 * size
    color: Style.alpha(tint, 0.14)
    Icon {
        anchors.centerIn: parent
        name: tile.icon
        size: 0.55 * tile.size
        color: tile.tint
    }
}
