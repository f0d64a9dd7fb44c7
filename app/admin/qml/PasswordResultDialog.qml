import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Theme

// "Şifre sıfırlandı": the temporary password as selectable text, "Kopyala"
// (the dialog stays open) and "Tamam".
AdminDialog {
    id: dialog

    property string username
    property string password
    signal finished()

    title: "Şifre sıfırlandı"
    closePolicy: Popup.CloseOnEscape
    onClosed: finished()

    contentItem: ColumnLayout {
        objectName: "passwordResultDialog"
        spacing: 0
        Label {
            Layout.fillWidth: true
            text: "@" + dialog.username + " için geçici şifre:"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodyMedium
            color: Style.colors.onSurfaceVariant
        }
        Item { implicitHeight: 8 }
        TextEdit {
            id: passwordText
            objectName: "temporaryPassword"
            // Selectable text, read as text rather than as a field.
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: dialog.password
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            font: Style.headlineSmall
            color: Style.colors.onSurface
            selectionColor: Style.alpha(Style.colors.primary, 0.35)
            selectedTextColor: Style.colors.onSurface
        }
        Item { implicitHeight: 12 }
        Label {
            Layout.fillWidth: true
            text: "Bunu öğrenciye ilet. Girdikten sonra Ayarlar → Hesap → \"Şifreyi değiştir\" ile kendi şifresini koysun."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodyMedium
            color: Style.colors.onSurfaceVariant
        }
    }
    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        TextButton {
            objectName: "passwordCopy"
            Layout.bottomMargin: 16
            iconName: "copy"
            text: "Kopyala"
            onClicked: {
                passwordText.selectAll()
                passwordText.copy()
                passwordText.deselect()
            }
        }
        AdminFilledButton {
            objectName: "passwordOk"
            text: "Tamam"
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            onClicked: dialog.close()
        }
    }
}
