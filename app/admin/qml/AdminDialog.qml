import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// The frame of the console's dialogs: modal over the window, the title in
// the small headline style and 380 for the content.
Dialog {
    id: dialog
    enter: PopupTransition {}
    exit: PopupTransition { entering: false }

    modal: true
    focus: true
    dim: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(428, Overlay.overlay ? Overlay.overlay.width - 32 : 428)
    padding: 24
    topPadding: 8

    background: Rectangle { radius: 24; color: Style.colors.surfaceContainerHigh }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Style.headlineSmall
        color: Style.colors.onSurface
        padding: 24
        bottomPadding: 8
    }
}
