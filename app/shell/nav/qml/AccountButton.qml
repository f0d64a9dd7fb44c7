import QtQuick
import Zelvora.Ui
import Zelvora.Account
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
    // Empty while no profile is loaded (the avatar shows a person icon).
    property string initials
    property var badges: []
    property bool isAdmin: false
    signal signInRequested()
    signal accountPressed()

    readonly property string label: signedIn ? (displayName.length > 0 ? displayName : "Hesabım") : "Giriş yap"

    hoverEnabled: true
    implicitWidth: extended ? 200 : 40
    implicitHeight: extended ? Math.max(52, contentItem.implicitHeight + 8) : 40
    onClicked: signedIn ? accountPressed() : signInRequested()
    Accessible.name: label
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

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
            // The avatar and the badges are made only for a signed-in user.
            Loader {
                anchors.fill: parent
                active: button.signedIn
                sourceComponent: UserAvatar {
                    objectName: "accountAvatar"
                    size: parent ? parent.width : 0
                    initials: button.initials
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
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: button.label
                textFormat: Text.PlainText
                font: Style.labelLarge
                color: Style.colors.onSurface
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                visible: button.signedIn && button.username.length > 0
                text: "@" + button.username
                textFormat: Text.PlainText
                font: Style.bodySmall
                color: Style.colors.onSurfaceVariant
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Loader {
                Layout.fillWidth: true
                Layout.topMargin: 2
                active: button.signedIn && button.username.length > 0
                visible: active && item && (item as BadgeRow).ordered.length > 0
                sourceComponent: BadgeRow {
                    objectName: "accountButtonBadges"
                    badges: button.badges
                    isAdmin: button.isAdmin
                    compact: true
                }
            }
        }
    }
    FocusRing { radius: button.extended ? 19 : width / 2 + 3 }
    Tip {
        objectName: "tip"
        visible: !button.extended && button.hovered
        text: button.label
    }
}
