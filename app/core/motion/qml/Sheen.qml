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

    Item {
        anchors.fill: parent
        clip: true
        readonly property real p: Math.max(0, Math.min(1, loop.value / 0.35))
        visible: p < 1
        Rectangle {
            // The band runs from x − 0.5 to x + 0.5 in the −1..1 box.
            readonly property real x0: (parent.p * 3 - 1.5)
            width: parent.width
            height: parent.height * 3
            y: -parent.height
            x: x0 * parent.width / 2
            rotation: 17
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0) }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.45) }
                GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, 0) }
            }
        }
    }
}
