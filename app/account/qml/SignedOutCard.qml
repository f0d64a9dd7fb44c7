import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Account

// Invites a signed-out user to sign in.
Pane {
    readonly property AccountLinks accountLinks: AccountLinks {}
    id: card
    objectName: "signedOutCard"
    padding: 20
    background: Rectangle {
        radius: 16
        color: Style.colors.surfaceContainerLow
        border.color: Style.alpha(Style.colors.outlineVariant, 0.6)
    }
    contentItem: RowLayout {
        spacing: 16
        UserAvatar { size: 48; Layout.alignment: Qt.AlignTop }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                text: "Giriş yapmadın"
                textFormat: Text.PlainText
                font: Style.titleMedium
                color: Style.colors.onSurface
            }
            Label {
                Layout.fillWidth: true
                text: "Hesabınla giriş yaparak duyuruları ve mesajlaşmayı açabilirsin."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
            FilledButton {
                objectName: "signedOutSignIn"
                Layout.topMargin: 8
                text: "Giriş yap"
                onClicked: card.accountLinks.showSignInScreen()
            }
        }
    }
}
