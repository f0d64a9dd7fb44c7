import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui

// Asks for an optional reason; `reported` carries it exactly as typed.
Dialog {
    id: dialog
    objectName: "reportDialog"
    enter: PopupTransition {}
    exit: PopupTransition { entering: false }
    Overlay.modal: DialogScrim {}
    signal reported(string reason)

    title: "Mesajı şikayet et"
    modal: true
    dim: true
    padding: 24
    topPadding: 8
    background: Rectangle {
        radius: 24
        color: Style.colors.surfaceContainerHigh
    }
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        font: Style.headlineSmall
        color: Style.colors.onSurface
        padding: 24
        bottomPadding: 8
    }
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, Overlay.overlay ? Overlay.overlay.width - 32 : 420)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: reason.forceActiveFocus()
    onClosed: destroy()

    OutlinedField {
        id: reason
        objectName: "reportReason"
        width: parent.width
        hint: "Neden? (isteğe bağlı)"
        maximumLength: 300
        showCounter: true
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        TextButton {
            objectName: "reportCancel"
            text: "Vazgeç"
            Layout.bottomMargin: 16
            onClicked: dialog.close()
        }
        FilledButton {
            objectName: "reportSend"
            text: "Şikayet et"
            Layout.bottomMargin: 16
            Layout.rightMargin: 16
            onClicked: {
                const text = reason.text
                dialog.close()
                dialog.reported(text)
            }
        }
    }
}
