import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// Asks for an optional reason; `reported` carries it exactly as typed.
Dialog {
    id: dialog
    objectName: "reportDialog"
    signal reported(string reason)

    title: "Mesajı şikayet et"
    modal: true
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 32 : 420)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: reason.forceActiveFocus()
    onClosed: destroy()

    Column {
        width: parent.width
        spacing: 4
        TextField {
            id: reason
            objectName: "reportReason"
            width: parent.width
            placeholderText: "Neden? (isteğe bağlı)"
            maximumLength: 300
        }
        Text {
            anchors.right: parent.right
            text: reason.length + "/300"
            textFormat: Text.PlainText
            font: Style.labelSmall
            color: Style.colors.onSurfaceVariant
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "reportCancel"
            text: "Vazgeç"
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.close()
        }
        Button {
            objectName: "reportSend"
            text: "Şikayet et"
            highlighted: true
            font.capitalization: Font.MixedCase
            onClicked: {
                const text = reason.text
                dialog.close()
                dialog.reported(text)
            }
        }
    }
}
