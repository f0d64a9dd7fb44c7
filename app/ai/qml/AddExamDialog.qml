import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Ai

// "Sınav ekle": a course (from the merged list or typed) and a date.
// `finished(text, date)` on "Ekle"; nothing on "Vazgeç".
Dialog {
    id: dialog
    objectName: "addExamDialog"
    enter: PopupTransition {}
    exit: PopupTransition { entering: false }
    Overlay.modal: DialogScrim {}

    required property StudyPlannerModel planner
    property date now: new Date()
    property var chosenDate: null
    signal finished(string text, date day)

    readonly property date today: new Date(now.getFullYear(), now.getMonth(), now.getDate())
    readonly property string courseText: courseField.text

    function pickDate() {
        var first = today
        datePicker.firstDate = first
        datePicker.lastDate = new Date(first.getFullYear(), first.getMonth(), first.getDate() + 365)
        datePicker.selectedDate = chosenDate !== null ? chosenDate : new Date(first.getFullYear(), first.getMonth(), first.getDate() + 7)
        datePicker.open()
    }
    function submit() {
        if (courseField.text.trim().length === 0 || chosenDate === null)
            return
        dialog.finished(courseField.text, chosenDate)
        dialog.close()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    title: "Sınav ekle"
    background: Rectangle {
        radius: 24
        color: Style.colors.surfaceContainerHigh
    }
    // The title without the stock header's square backing over the corners.
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        font: Style.titleLarge
        color: Style.colors.onSurface
        padding: 24
        bottomPadding: 0
    }
    // Made for one use by the planner.
    onClosed: Qt.callLater(dialog.destroy)

    contentItem: ColumnLayout {
        spacing: 14
        OutlinedField {
            id: courseField
            objectName: "addExamCourse"
            Layout.fillWidth: true
            label: "Ders"
            hint: "Listeden seç ya da yaz"
            rightPadding: 44
            property bool picking: false
            onTextEdited: {
                options.model = dialog.planner.courseOptions(text)
                if (options.count > 0) suggestions.open(); else suggestions.close()
            }
            onActiveFocusChanged: if (activeFocus && text.length === 0) {
                options.model = dialog.planner.courseOptions("")
                if (options.count > 0) suggestions.open()
            }
            Icon {
                x: courseField.width - width - 12
                y: courseField.topInset + (courseField.boxHeight - height) / 2
                name: "expand"
                size: 20
                rotation: suggestions.visible ? 180 : 0
                color: Style.colors.onSurfaceVariant
            }
            Popup {
                id: suggestions
                enter: PopupTransition {}
                exit: PopupTransition { entering: false; scales: false }
                y: courseField.height
                width: courseField.width
                height: Math.min(240, options.contentHeight + 8)
                padding: 4
                background: PopupSurface {}
                ListView {
                    id: options
                    objectName: "addExamOptions"
                    anchors.fill: parent
                    clip: true
                    delegate: ItemDelegate {
                        id: optionItem
                        required property int index
                        required property var modelData
                        objectName: "addExamOption" + index
                        width: options.width
                        text: modelData.label
                        font.capitalization: Font.MixedCase
                        contentItem: Text {
                            text: optionItem.modelData.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Style.bodyMedium
                            color: Style.colors.onSurface
                        }
                        onClicked: {
                            courseField.text = modelData.label
                            suggestions.close()
                        }
                    }
                }
            }
        }
        OutlinedButton {
            objectName: "addExamDate"
            Layout.fillWidth: true
            iconName: "calendar"
            text: dialog.chosenDate === null ? "Tarih seç" : dialog.planner.formatDay(dialog.chosenDate)
            onClicked: dialog.pickDate()
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            TextButton {
                objectName: "addExamCancel"
                text: "Vazgeç"
                onClicked: dialog.close()
            }
            FilledButton {
                objectName: "addExamSubmit"
                enabled: courseField.text.trim().length > 0 && dialog.chosenDate !== null
                text: "Ekle"
                onClicked: dialog.submit()
            }
        }
    }

    AiDatePicker {
        id: datePicker
        onPicked: function (day) { dialog.chosenDate = day }
    }
}
