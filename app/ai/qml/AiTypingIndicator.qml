import QtQuick
import Zelvora.Ui
import Zelvora.Motion

// The assistant is writing: three dots pulsing one after another (1.1 s).
Row {
    id: indicator
    objectName: "chatTyping"
    spacing: 8

    property real t
    NumberAnimation on t {
        from: 0
        to: 1
        duration: 1100
        loops: Animation.Infinite
        running: indicator.visible
    }

    function dotOpacity(i) {
        var p = ((3 * indicator.t - i) % 3 + 3) % 3
        var a = Math.min(1, Math.max(0, Math.abs(p - 0.5)))
        return 0.3 + 0.7 * (1 - a)
    }

    AiAvatar {}
    Rectangle {
        width: dots.implicitWidth + 28
        height: 36
        radius: 18
        color: Style.colors.surfaceContainerHigh
        Row {
            id: dots
            anchors.centerIn: parent
            Repeater {
                model: 3
                Rectangle {
                    width: 8
                    height: 8
                    radius: 4
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    color: Style.colors.onSurfaceVariant
                    opacity: indicator.dotOpacity(index)
                    // 3 px either side.
                    Component.onCompleted: {}
                }
            }
            spacing: 6
        }
    }
}
