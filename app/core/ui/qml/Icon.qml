import QtQuick
import QtQuick.Shapes
import "Icons.js" as Icons

// One of our line icons; `filled` draws the solid form of the same symbol.
Item {
    id: icon

    property string name: "info"
    property color color: Style.colors.onSurface
    property real size: 24
    property bool filled: false

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.centerIn: parent
        width: 24
        height: 24
        scale: icon.size / 24
        antialiasing: true
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 1.8
            fillColor: icon.filled ? icon.color : "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: Icons.path(icon.name) }
        }
    }
}
