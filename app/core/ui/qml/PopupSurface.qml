import QtQuick
import Zelvora.Ui

// The raised surface of a menu, a drop-down's list or a suggestion popup:
// the style's own draws its fill through a shader layer, which the software
// scene graph (remote desktops, machines without a graphics driver) leaves
// out, so the entries would float over the page.
Item {
    id: surface
    property real radius: 4
    property color color: Style.colors.surfaceContainer
    implicitWidth: 112
    implicitHeight: 48

    BoxShadow {
        y: 3
        width: surface.width
        height: surface.height
        radius: surface.radius
        blur: 8
        color: Style.alpha(Style.colors.shadow, 0.22)
    }
    Rectangle {
        objectName: "popupSurface"
        anchors.fill: parent
        radius: surface.radius
        color: surface.color
    }
}
