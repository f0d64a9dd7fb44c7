import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Theme

// A dialog of text fields. Finishes with the fields' texts (untrimmed, in
// field order) when confirmed, undefined when cancelled or closed otherwise.
// The confirm button follows `validator(texts)` on every keystroke; Enter
// does not confirm. Open it through AdminUi.inputDialog.
AdminDialog {
    id: dialog

    // Shown first, in the error colour, when not empty.
    property string warning
    property string message
    property string confirmLabel: "Tamam"
    property bool destructive: false
    // InputFieldSpec objects or plain objects {label, initialText, footnote, ...}.
    property var fields: []
    // function (texts) -> bool; null accepts always.
    property var validator: null
    // The fields' current texts.
    property var texts: []
    readonly property bool acceptable: dialog.validator ? dialog.validator.call(dialog, dialog.texts) === true : true
    property var outcome: undefined
    signal finished(var result)

    function fieldValue(spec, name, fallback) {
        return spec && spec[name] !== undefined && spec[name] !== null ? spec[name] : fallback
    }
    function setText(index, text) {
        var t = dialog.texts.slice()
        t[index] = text
        dialog.texts = t
    }
    function finish(value) {
        outcome = value
        close()
    }

    Component.onCompleted: {
        var t = []
        for (var i = 0; i < fields.length; ++i)
            t.push(String(fieldValue(fields[i], "initialText", "")))
        texts = t
    }
    onClosed: finished(outcome)


    contentItem: ColumnLayout {
        objectName: "inputDialog"
        spacing: 0
        Label {
            objectName: "inputDialogWarning"
            Layout.fillWidth: true
            visible: dialog.warning.length > 0
            text: dialog.warning
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodyMedium
            color: Style.colors.error
        }
        Item { visible: dialog.warning.length > 0; implicitHeight: 12 }
        Label {
            objectName: "inputDialogMessage"
            Layout.fillWidth: true
            visible: dialog.message.length > 0
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodyMedium
            color: Style.colors.onSurfaceVariant
        }
        Item { visible: dialog.message.length > 0; implicitHeight: 12 }
        Repeater {
            id: fieldRepeater
            model: dialog.fields.length
            delegate: ColumnLayout {
                id: fieldBox
                required property int index
                readonly property var spec: dialog.fields[index]
                property alias field: input
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                spacing: 4
                Connections {
                    target: dialog
                    enabled: fieldBox.index === 0
                    function onOpened() { input.forceActiveFocus() }
                }
                OutlinedField {
                    id: input
                    objectName: "inputField" + fieldBox.index
                    Layout.fillWidth: true
                    label: dialog.fieldValue(fieldBox.spec, "label", "")
                    supportingText: dialog.fieldValue(fieldBox.spec, "footnote", "")
                    text: dialog.fieldValue(fieldBox.spec, "initialText", "")
                    inputMethodHints: dialog.fieldValue(fieldBox.spec, "inputMethodHints", Qt.ImhNone)
                    echoMode: dialog.fieldValue(fieldBox.spec, "echoMode", TextInput.Normal)
                    maximumLength: dialog.fieldValue(fieldBox.spec, "maximumLength", 32767)
                    validator: dialog.fieldValue(fieldBox.spec, "textValidator", null)
                    onTextChanged: dialog.setText(fieldBox.index, text)
                }
            }
        }
    }
    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        TextButton {
            objectName: "inputDialogCancel"
            text: "Vazgeç"
            Layout.bottomMargin: 16
            onClicked: dialog.finish(undefined)
        }
        AdminFilledButton {
            objectName: "inputDialogConfirm"
            text: dialog.confirmLabel
            destructive: dialog.destructive
            enabled: dialog.acceptable
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            onClicked: dialog.finish(dialog.texts.slice())
        }
    }
}
