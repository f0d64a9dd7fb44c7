import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// The window's one snack bar, showing SnackBar.text while SnackBar.shown,
// with the message's action at its end when it has one.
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
        height: Math.max(48, text.implicitHeight + 28)
        radius: 12
        color: Style.colors.inverseSurface
        opacity: SnackBar.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Motion.duration(180) } }
        Behavior on y { NumberAnimation { duration: Motion.duration(220); easing.type: Easing.OutCubic } }
        // Appearing as an alert is what makes a screen reader speak it.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: SnackBar.text
        Text {
            id: text
            objectName: "snackText"
            Accessible.ignored: true
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: (action.visible ? action.x - 8 : parent.width - 16) - x
            text: SnackBar.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodyMedium
            color: Style.colors.inverseOnSurface
        }
        Button {
            id: action
            objectName: "snackAction"
            visible: SnackBar.actionText.length > 0
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            text: SnackBar.actionText
            font.capitalization: Font.MixedCase
            contentItem: Text {
                text: action.text
                textFormat: Text.PlainText
                font: Style.labelLarge
                color: Style.colors.inversePrimary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            // The ink on the dark bar, through Motion.
            background: InkRipple {
                implicitWidth: 64
                implicitHeight: 36
                clipRadius: 4
                anchor: action
                pressed: action.pressed
                active: action.enabled && (action.down || action.visualFocus || action.hovered)
                color: Style.alpha(Style.colors.inversePrimary, 0.12)
            }
            onClicked: SnackBar.triggerAction()
        }
    }
}
