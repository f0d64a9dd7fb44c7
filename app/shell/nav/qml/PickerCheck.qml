import QtQuick
import Zelvora.Ui

// The filled check circle of the chosen tile. It grows in with a slight
// overshoot and shrinks away plainly; it jumps while motion is off.
Item {
    id: mark

    property bool shown: false

    implicitWidth: 24
    implicitHeight: 24
    scale: 0

    Rectangle {
        anchors.centerIn: parent
        width: 20
        height: 20
        radius: 10
        antialiasing: true
        color: Style.colors.primary
    }
    Icon {
        anchors.centerIn: parent
        name: "tick"
        size: 24
        color: Style.colors.onPrimary
    }

    NumberAnimation {
        id: grow
        target: mark
        property: "scale"
        easing.type: Easing.BezierSpline
    }

    function follow() {
        grow.stop()
        var to = shown ? 1 : 0
        var ms = Motion.duration(220)
        if (ms === 0) {
            scale = to
            return
        }
        grow.easing.bezierCurve = shown ? [0.175, 0.885, 0.32, 1.275, 1, 1] : [0.42, 0, 1, 1, 1, 1]
        grow.to = to
        grow.duration = ms
        grow.start()
    }
    onShownChanged: follow()
    Component.onCompleted: scale = shown ? 1 : 0
}
