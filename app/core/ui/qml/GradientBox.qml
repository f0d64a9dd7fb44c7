import QtQuick

// A rounded box filled with a gradient between two points of the item.
Item {
    id: box
    property color color0: "white"
    property color color1: "black"
    property point from: Qt.point(0, 0)
    property point to: Qt.point(width, height)
    property real radius: 0
    readonly property bool shaded: GraphicsInfo.api !== GraphicsInfo.Software

    ShaderEffect {
        anchors.fill: parent
        visible: box.shaded
        property color color0: box.color0
        property color color1: box.color1
        property point from: box.from
        property point to: box.to
        property real radius: box.radius
        readonly property size size: Qt.size(width, height)
        fragmentShader: "qrc:/Zelvora/Ui/shaders/gradientbox.frag.qsb"
    }
    // The software scene graph draws no shader: a plain gradient along the
    // main direction there, so the box is never left empty.
    Rectangle {
        anchors.fill: parent
        visible: !box.shaded
        radius: box.radius
        gradient: Gradient {
            orientation: Math.abs(box.to.x - box.from.x) >= Math.abs(box.to.y - box.from.y)
                         ? Gradient.Horizontal : Gradient.Vertical
            GradientStop { position: 0; color: box.color0 }
            GradientStop { position: 1; color: box.color1 }
        }
    }
}
