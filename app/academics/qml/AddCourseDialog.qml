import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui

// "Ders ekle": a code and a name; "Ekle" accepts, anything else gives nothing.
Dialog {
    id: dialog
    objectName: "addCourseDialog"
    enter: PopupTransition {}
    exit: PopupTransition { entering: false }
    Overlay.modal: DialogScrim {}

    readonly property string code: codeField.text
    readonly property string name: nameField.text

    function openEmpty() {
        codeField.text = ""
        nameField.text = ""
        open()
        codeField.forceActiveFocus()
    }

    parent: Overlay.overlay
    modal: true
    dim: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 48 : 420)
    padding: 24
    title: "Ders ekle"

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
        bottomPadding: 0
    }
    contentItem: ColumnLayout {
        spacing: 12
        OutlinedField {
            id: codeField
            objectName: "addCourseCode"
            Layout.fillWidth: true
            label: "Ders kodu"
            hint: "VBA101"
            inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
            onAccepted: nameField.forceActiveFocus()
        }
        OutlinedField {
            id: nameField
            objectName: "addCourseName"
            Layout.fillWidth: true
            label: "Ders adı"
            hint: "Algoritmaya Giriş"
            inputMethodHints: Qt.ImhNone
            onAccepted: dialog.accept()
        }
    }
    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        TextButton {
            objectName: "addCourseCancel"
            text: "Vazgeç"
            Layout.bottomMargin: 24
            onClicked: dialog.reject()
        }
        FilledButton {
            objectName: "addCourseConfirm"
            text: "Ekle"
            Layout.bottomMargin: 24
            Layout.rightMargin: 24
            onClicked: dialog.accept()
        }
    }
}
