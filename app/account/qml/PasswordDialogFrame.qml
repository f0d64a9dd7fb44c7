import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Theme
import Zelvora.Account

// The frame both password dialogs share: title, content, the error line,
// "Vazgeç" (enabled while busy, it drops the outcome) and a filled button.
Dialog {
    id: dialog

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

    // Shown on the window's overlay, but created under the opener so the
    // theme's colours reach its controls.
    // Popups do not follow the window's theme changes by themselves.
    Material.theme: Theme.materialTheme === 1 ? Material.Dark : Material.Light
    Material.primary: Theme.materialPrimary
    Material.accent: Theme.materialAccent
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
        Button {
            objectName: "passwordDialogCancel"
            text: "Vazgeç"
            flat: true
            font.capitalization: Font.MixedCase
            Layout.bottomMargin: 16
            onClicked: {
                dialog.cancelled()
                dialog.finish(false)
            }
        }
        Button {
            id: confirm
            objectName: "passwordDialogConfirm"
            text: dialog.confirmLabel
            enabled: dialog.confirmEnabled && !dialog.busy
            FocusRing { radius: 23 }
            font.capitalization: Font.MixedCase
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            contentItem: Item {
                implicitWidth: Math.max(label.implicitWidth, 20)
                implicitHeight: label.implicitHeight
                Label {
                    id: label
                    anchors.centerIn: parent
                    visible: !dialog.busy
                    text: dialog.confirmLabel
                    textFormat: Text.PlainText
                    font: Style.labelLarge
                    color: confirm.enabled ? Style.colors.onPrimary : Style.alpha(Style.colors.onSurface, 0.38)
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: dialog.busy
                    running: visible
                    width: 20; height: 20
                }
            }
            background: Rectangle {
                implicitHeight: 40
                implicitWidth: 104
                radius: 20
                color: confirm.enabled ? Style.colors.primary : Style.alpha(Style.colors.onSurface, 0.12)
            }
            onClicked: dialog.confirmed()
        }
    }

    function finish(value) {
        outcome = value
        close()
    }
    onClosed: finished(outcome)
}
