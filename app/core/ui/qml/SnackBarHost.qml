import QtQuick
import Zelvora.Ui

// The window's one snack bar, showing SnackBar.text while SnackBar.shown.
Item {
    id: host

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    height: bar.height + 24
    z: 1000

    Rectangle {
        id: bar
        objectName: "snackBar"
        anchors.horizontalCenter: parent.horizontalCenter
        y: SnackBar.shown ? 0 : host.height
        width: Math.min(560, host.width - 32)
        height: text.implicitHeight + 28
        radius: 12
        color: Style.colors.inverseSurface
        opacity: SnackBar.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Motion.duration(180) } }
        Behavior on y { NumberAnimation { duration: Motion.duration(220); easing.type: Easing.OutCubic } }
        Text {
            id: text
            objectName: "snackText"
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: parent.width - 32
            text: SnackBar.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodyMedium
            color: Style.colors.inverseOnSurface
        }
    }
}
