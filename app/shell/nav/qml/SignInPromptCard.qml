import QtQuick
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Shell
import Zelvora.Account

// For a signed-out user in place of the announcements: opens the sign-in screen.
HoverCard {
    readonly property AccountLinks accountLinks: AccountLinks {}
    id: card
    objectName: "signInPrompt"

    insets: 20
    accessibleName: "Hesabına giriş yap"
    action: function () { accountLinks.showSignInScreen() }

    RowLayout {
        width: card.width - 40
        spacing: 16
        IconTile { icon: "person"; size: 44 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: "Hesabına giriş yap"
                textFormat: Text.PlainText
                font: Style.titleMedium
                color: Style.colors.onSurface
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: "Zelvora hesabınla giriş yapınca duyurular ve mesajlaşma açılır."
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Style.bodySmall
                color: Style.colors.onSurfaceVariant
            }
        }
        Icon { name: "forward"; color: Style.colors.onSurfaceVariant }
    }
}
