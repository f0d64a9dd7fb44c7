import QtQuick
import Zelvora.Ui
import Zelvora.Motion

// A white highlight that sweeps once across the content in the first 35 % of
// every period; plain for the rest, and always plain while motion is off.
Item {
    id: root

    default property alias content: holder.data
    property int period: 8000

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item { id: holder; anchors.fill: parent }

    LoopingAnimation {
        id: loop
        period: root.period
        startValue: 1.0
        playing: true
        fps: 60
        holdAt: 0.35
    }

    // The band runs from alignment (x − 0.5, −0.3) to (x + 0.5, 0.3) in the
    // −1..1 box, so its angle follows the box; white 0, 0.45, 0; only where
    // the content is opaque.
    Item {
        id: sheen
        objectName: "sheen"
        anchors.fill: parent
        readonly property real p: Math.max(0, Math.min(1, loop.value / 0.35))
        readonly property real x0: p * 3 - 1.5
        visible: p < 1
        function px(ax) { return (ax + 1) / 2 * width }
        function py(ay) { return (ay + 1) / 2 * height }

        ShaderEffectSource {
            id: shape
            sourceItem: sheen.visible ? holder : null
            hideSource: false
            visible: false
            width: holder.width
            height: holder.height
        }
        GradientMask {
            anchors.fill: parent
            source: shape
            color0: Qt.rgba(1, 1, 1, 0)
            color1: Qt.rgba(1, 1, 1, 0.45)
            color2: Qt.rgba(1, 1, 1, 0)
            from: Qt.point(sheen.px(sheen.x0 - 0.5), sheen.py(-0.3))
            to: Qt.point(sheen.px(sheen.x0 + 0.5), sheen.py(0.3))
        }
    }
}
