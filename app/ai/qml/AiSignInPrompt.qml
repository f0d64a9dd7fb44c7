import QtQuick
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Account

// The body of an AI page for a signed-out user.
Item {
    readonly property AccountLinks accountLinks: AccountLinks {}
    id: prompt
    property string text

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(420, prompt.width - 32)
        spacing: 12
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: prompt.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: Style.bodyLarge
            color: Style.colors.onSurface
        }
        FilledButton {
            objectName: "aiSignIn"
            Layout.alignment: Qt.AlignHCenter
            text: "Giriş yap"
            onClicked: prompt.accountLinks.showSignInScreen()
        }
    }
}
