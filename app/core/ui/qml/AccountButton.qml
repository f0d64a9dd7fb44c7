import QtQuick
import Zelvora.Ui
import QtQuick.Controls
import QtQuick.Layouts

// The rail's account entry. Signed in: the profile's name ("Hesabım" while
// it loads) and the owner's action; signed out: "Giriş yap", which asks for
// the sign-in screen.
AbstractButton {
    id: button

    property bool extended: false
    // Bound by the shell to the session controller.
    property bool signedIn: false
    property string displayName
    property string username
    property var avatar: null // optional component for the signed-in user
    signal signInRequested()
    signal accountPressed()

    readonly property string label: signedIn ? (displayName.length > 0 ? displayName : "Hesabım") : "Giriş yap"

    hoverEnabled: true
    implicitWidth: extended ? 200 : 40
    implicitHeight: extended ? 52 : 40
    onClicked: signedIn ? accountPressed() : signInRequested()

    background: Rectangle {
        radius: button.extended ? 16 : width / 2
        color: button.pressed ? Style.alpha(Style.colors.onSurface, 0.12)
             : button.hovered ? Style.alpha(Style.colors.onSurface, 0.08) : "transparent"
    }
    contentItem: RowLayout {
        spacing: 12
        Item {
            Layout.preferredWidth: button.extended ? 36 : 30
            Layout.preferredHeight: Layout.preferredWidth
            Layout.leftMargin: button.extended ? 8 : 0
            Layout.alignment: button.extended ? Qt.AlignVCenter : Qt.AlignCenter
            Rectangle {
                anchors.fill: parent
                visible: button.signedIn
                radius: width / 2
                color: Style.colors.primaryContainer
                Icon {
                    anchors.centerIn: parent
                    name: "person"
                    size: parent.width * 0.6
                    color: Style.colors.onPrimaryContainer
                }
            }
            Icon {
                anchors.centerIn: parent
                visible: !button.signedIn
                name: "login"
                color: Style.colors.onSurfaceVariant
            }
        }
        ColumnLayout {
            visible: button.extended
            Layout.fillWidth: true
            spacing: 0
            Text {
                objectName: "accountLabel"
                Layout.fillWidth: true
                text: button.label
                textFormat: Text.PlainText
                font: Style.labelLarge
                color: Style.colors.onSurface
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                Layout.fillWidth: true
                visible: button.signedIn && button.username.length > 0
                text: "@" + button.username
                textFormat: Text.PlainText
                font: Style.bodySmall
                color: Style.colors.onSurfaceVariant
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
    Tip {
        objectName: "tip"
        visible: !button.extended && button.hovered
        text: button.label
    }
}
