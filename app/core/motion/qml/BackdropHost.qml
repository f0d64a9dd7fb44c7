import QtQuick
import Zelvora.Ui
import Zelvora.Motion

// Page colour, the animated backdrop and the page content, in that order.
// A style change cross-fades the old picture out and the new one in.
Item {
    id: host

    property int style: 0
    property bool playing: true
    property int fps: 60
    default property alias content: contentLayer.data
    readonly property var colors: [Style.brandGradient[0], Style.brandGradient[Style.brandGradient.length - 1],
                                   Style.colors.tertiary, Style.colors.primary]
    property var current: null // the layerComponent shown last

    clip: true

    Rectangle { anchors.fill: parent; color: Style.pageBackground }
    Item { id: layers; objectName: "backdropLayers"; anchors.fill: parent }
    Item { id: contentLayer; anchors.fill: parent }

    Component {
        id: layerComponent
        Item {
            id: layer
            property int style: 0
            readonly property alias t: loop.value
            readonly property alias running: loop.running
            anchors.fill: parent
            opacity: 0
            LoopingAnimation {
                id: loop
                period: 60000
                startValue: 0.12
                playing: host.playing
                fps: host.fps
                holdAt: 1.0
            }
            BackdropCanvas {
                anchors.fill: parent
                style: layer.style
                t: loop.value
                colors: host.colors
                dark: Style.dark
            }
            NumberAnimation { id: fade; target: layer; property: "opacity"; easing.type: Easing.Linear }
            function retire() {
                parent = null
                destroy()
            }
            function fadeTo(value, ms, thenDestroy) {
                fade.stop()
                if (ms <= 0) {
                    opacity = value
                    if (thenDestroy) retire()
                    return
                }
                fade.to = value
                fade.duration = ms
                if (thenDestroy) fade.finished.connect(function () { layer.retire() })
                fade.start()
            }
        }
    }

    function showStyle() {
        if (current && current.style === style)
            return
        var ms = Motion.duration(700)
        if (current)
            current.fadeTo(0, ms, true)
        current = layerComponent.createObject(layers, { style: style })
        current.fadeTo(1, ms, false)
    }
    onStyleChanged: showStyle()
    Component.onCompleted: showStyle()
}
