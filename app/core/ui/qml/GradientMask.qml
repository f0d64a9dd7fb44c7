import QtQuick

// A three-stop gradient between two points of the item, over a source
// texture: `fade` false draws the gradient where the source is opaque, true
// draws the source faded by the gradient's alpha.
ShaderEffect {
    property var source
    property bool fade: false
    property color color0: "transparent"
    property color color1: "white"
    property color color2: "transparent"
    property point from: Qt.point(0, 0)
    property point to: Qt.point(width, 0)
    readonly property size size: Qt.size(width, height)
    readonly property real mode: fade ? 1 : 0
    fragmentShader: "qrc:/Zelvora/Ui/shaders/gradientmask.frag.qsb"
}
