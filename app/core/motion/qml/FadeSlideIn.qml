import QtQuick
import Zelvora.Ui
import Zelvora.Motion

// A one-shot entrance: after `delay` the content fades in and slides from
// `offset` (fractions of its own size) to its place. Plays once per instance;
// shown at rest at once when motion is off.
Item {
    id: root

    default property alias content: holder.data
    property int delay: 0
    property int duration: 500
    property point offset: Qt.point(0, 0.06)
    // The curved value, 0 → 1.
    property real progress: 0
    readonly property bool finished: progress >= 1

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        width: root.width
        height: root.height
        opacity: root.progress
        transform: Translate {
            x: root.offset.x * holder.width * (1 - root.progress)
            y: root.offset.y * holder.height * (1 - root.progress)
        }
    }

    // The timing as it stood when the entrance started: a running
    // animation whose duration changes stops where it is in Qt 6.8 (a list
    // re-reads whether a row is new once it has shown it), and the content
    // would stay half faded.
    property int playedDelay: 0
    property int playedDuration: 0

    SequentialAnimation {
        id: entrance
        PauseAnimation { duration: root.playedDelay }
        NumberAnimation {
            target: root
            property: "progress"
            from: 0
            to: 1
            duration: root.playedDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0]
        }
    }

    Component.onCompleted: {
        if (Motion.duration(delay + duration) > 0) {
            playedDelay = delay
            playedDuration = duration
            entrance.start()
        } else {
            progress = 1
        }
    }
}
