import QtQuick

// A rounded box filled with a gradient between two points of the item.
ShaderEffect {
    property color color0: "white"
    property color color1: "black"
    property point from: Qt.point(0, 0)
    property point to: Qt.point(width, height)
    property real radius: 0
    readonly property size size: Qt.size(width, height)
    fragmentShader: "qrc:/Zelvora/Ui/shaders/gradientbox.frag.qsb"
}
