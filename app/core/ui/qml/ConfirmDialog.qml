import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Title, message, "Vazgeç" (false) and a filled confirm button (true).
// `outcome` stays undefined when the dialog closes any other way.
Dialog {
    id: dialog
    enter: PopupTransition {}
    exit: PopupTransition { entering: false }

    property string message
    property string confirmLabel: "Evet"
    property bool destructive: false
    property var outcome: undefined
    signal finished(var result)

    modal: true
    dim: true
    // The scrim darkens the page in light and dark palettes alike.
    Overlay.modal: Rectangle { color: Style.alpha(Style.colors.scrim, 0.32) }
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(420, Math.max(280, (parent ? parent.width : 468) - 48))
    padding: 24

    background: Rectangle {
        radius: Style.dialog.radius
        color: Style.dialog.color
    }
    // Title and message in one column of the dialog's width: a wrapping
    // header label makes the dialog's height depend on itself.
    header: null
    contentItem: Column {
        spacing: 16
        Label {
            objectName: "confirmTitle"
            width: parent.width
            visible: text.length > 0
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.headlineSmall
            color: Style.colors.onSurface
        }
        Label {
            objectName: "confirmMessage"
            width: parent.width
            text: dialog.message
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
            objectName: "cancelButton"
            text: "Vazgeç"
            Layout.bottomMargin: 24
            onClicked: Dialogs.closeWithFalse(dialog)
        }
        FilledButton {
            objectName: "confirmButton"
            text: dialog.confirmLabel
            destructive: dialog.destructive
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            onClicked: Dialogs.closeWithTrue(dialog)
        }
    }

    function finish(value) {
        outcome = value
        close()
    }
    onClosed: finished(outcome)
}
