import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Account

// The frame both password dialogs share: title, content, the error line,
// "Vazgeç" (enabled while busy, it drops the outcome) and a filled button.
Dialog {
    id: dialog
    enter: PopupTransition {}
    exit: PopupTransition { entering: false }

    property string confirmLabel
    property bool confirmEnabled: true
    property bool busy: false
    property string errorText
    default property alias fields: body.data
    signal confirmed()
    signal cancelled()
    // true after success, false after "Vazgeç"; undefined otherwise.
    property var outcome: undefined
    signal finished(var result)

    modal: true
    dim: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(440, Overlay.overlay ? Overlay.overlay.width - 32 : 440)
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
    contentItem: ColumnLayout {
        // Popups are not items: tests find the dialog by its content.
        objectName: dialog.objectName
        spacing: 12
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: 12
        }
        Label {
            objectName: "passwordDialogError"
            Layout.fillWidth: true
            visible: dialog.errorText.length > 0
            text: dialog.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodyMedium
            color: Style.colors.error
        }
    }
    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        TextButton {
            objectName: "passwordDialogCancel"
            text: "Vazgeç"
            Layout.bottomMargin: 24
            onClicked: {
                dialog.cancelled()
                dialog.finish(false)
            }
        }
        FilledButton {
            objectName: "passwordDialogConfirm"
            enabled: dialog.confirmEnabled && !dialog.busy
            busy: dialog.busy
            text: dialog.confirmLabel
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            onClicked: dialog.confirmed()
        }
    }

    function finish(value) {
        outcome = value
        close()
    }
    onClosed: finished(outcome)
}
