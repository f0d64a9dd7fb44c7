import QtQuick
import QtQuick.Shapes
import Zelvora.Ui

// A rounded box filled with a brand gradient (the palette's unless given),
// top-left to bottom-right.
Item {
    id: box

    property real radius: 12
    property var colors: Style.brandGradient

    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: box.width; y2: box.height
                GradientStop { position: 0; color: box.colors[0] }
                GradientStop { position: 1; color: box.colors[box.colors.length - 1] }
            }
            startX: box.r_; startY: 0
            PathLine { x: box.width - box.r_; y: 0 }
            PathArc { x: box.width; y: box.r_; radiusX: box.r_; radiusY: box.r_ }
            PathLine { x: box.width; y: box.height - box.r_ }
            PathArc { x: box.width - box.r_; y: box.height; radiusX: box.r_; radiusY: box.r_ }
            PathLine { x: box.r_; y: box.height }
            PathArc { x: 0; y: box.height - box.r_; radiusX: box.r_; radiusY: box.r_ }
            PathLine { x: 0; y: box.r_ }
            PathArc { x: box.r_; y: 0; radiusX: box.r_; radiusY: box.r_ }
        }
    }
    readonly property real r_: Math.min(radius, width / 2, height / 2)
}
