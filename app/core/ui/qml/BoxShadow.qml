import QtQuick

// The soft shadow (or glow) of a rounded box the size of this item, drawn in
// one pass by a shader of our own; it spreads `blur` beyond the item.
Item {
    id: shadow

    property color color: "black"
    property real radius: 0
    property real blur: 12

    ShaderEffect {
        x: -shadow.blur
        y: -shadow.blur
        width: shadow.width + 2 * shadow.blur
        height: shadow.height + 2 * shadow.blur
        readonly property color color: shadow.color
        readonly property size size: Qt.size(width, height)
        readonly property real radius: shadow.radius
        readonly property real blur: shadow.blur
        fragmentShader: "qrc:/Zelvora/Ui/shaders/boxshadow.frag.qsb"
    }
}
