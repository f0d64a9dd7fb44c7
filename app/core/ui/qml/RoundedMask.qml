import QtQuick

// The layer effect that cuts an item and everything drawn in it (hovered
// rows, scroll bars) to its rounded outline:
//   clip: true
//   layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
//   layer.effect: RoundedMask { radius: 20 }
// The software scene graph draws no shader effects: there the item keeps
// its rectangular clip.
ShaderEffect {
    property var source
    property real radius: 0
    readonly property size size: Qt.size(width, height)
    fragmentShader: "qrc:/Zelvora/Ui/shaders/roundedmask.frag.qsb"
}
