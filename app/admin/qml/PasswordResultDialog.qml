import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Theme

// "Şifre sıfırlandı": the temporary password as selectable text, "Kopyala"
// (the dialog stays open) and "Tamam".
Dialog {
    id: dialog

    property string username
    property string password
    signal finished()

    Material.theme: Theme.materialTheme === 1 ? Material.Dark : Material.Light
    Material.primary: Theme.materialPrimary
    Material.accent: Theme.materialAccent
    title: "Şifre sıfırlandı"
    modal: true
    focus: true
    dim: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    padding: 24
    topPadding: 8
    onClosed: finished()

    background: Rectangle { radius: 24; color: Style.colors.surfaceContainerHigh }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        font: Style.headlineSmall
        color: Style.colors.onSurface
        padding: 24
        bottomPadding: 8
    }
    contentItem: ColumnLayout {
        objectName: "passwordResultDialog"
        spacing: 0
        implicitWidth: Math.min(380, Overlay.overlay ? Overlay.overlay.width - 96 : 380)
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
        Button {
            id: copy
            objectName: "passwordCopy"
            text: "Kopyala"
            flat: true
            font.capitalization: Font.MixedCase
            Layout.bottomMargin: 16
            contentItem: Row {
                spacing: 6
                Icon { name: "copy"; size: 18; color: Style.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    text: copy.text
                    textFormat: Text.PlainText
                    font: Style.labelLarge
                    color: Style.colors.primary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            onClicked: {
                passwordText.selectAll()
                passwordText.copy()
                passwordText.deselect()
            }
        }
        Button {
            id: ok
            objectName: "passwordOk"
            text: "Tamam"
            font.capitalization: Font.MixedCase
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            contentItem: Label {
                text: ok.text
                textFormat: Text.PlainText
                font: Style.labelLarge
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Style.colors.onPrimary
            }
            background: Rectangle { implicitHeight: 40; implicitWidth: 96; radius: 20; color: Style.colors.primary }
            onClicked: dialog.close()
        }
    }
}
