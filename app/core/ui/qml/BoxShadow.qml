import QtQuick

// The soft shadow (or glow) of a rounded box the size of this item, drawn in
// one pass by a shader of our own; it spreads `blur` beyond the item. The
// software scene graph runs no shader: there a few rounded rings, fainter
// outwards, stand in for the blur.
Item {
    id: shadow

    property color color: "black"
    property real radius: 0
    property real blur: 12
    readonly property bool shaded: GraphicsInfo.api !== GraphicsInfo.Software

    ShaderEffect {
        visible: shadow.shaded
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
    Repeater {
        model: shadow.shaded ? 0 : 3
        Rectangle {
            required property int index
            readonly property real spread: shadow.blur * (index + 1) / 4
            x: -spread
            y: -spread
            width: shadow.width + 2 * spread
            height: shadow.height + 2 * spread
            radius: shadow.radius + spread
            color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a / 5)
        }
    }
}
