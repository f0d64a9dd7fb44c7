import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui

// One task of a plan: a checkbox, its text (struck through when done), the
// course and minutes. Ticking goes straight to the store.
ItemDelegate {
    id: row
    objectName: "studyTask"
    property var task: ({})
    // Not "toggled": the button has a signal of that name.
    signal taskToggled()

    implicitHeight: Math.max(52, column.implicitHeight + 16)
    padding: 0
    onClicked: row.taskToggled()
    Accessible.name: task.text !== undefined ? task.text : ""
    background: ListRowBackground {
        control: row
        pressed: row.pressed
        highlighted: row.highlighted
        lit: row.enabled && (row.down || row.visualFocus || row.hovered)
    }

    contentItem: RowLayout {
        spacing: 8
        TickBox {
            objectName: "studyTaskCheck"
            checked: row.task.done === true
            Accessible.name: row.Accessible.name
            onClicked: row.taskToggled()
        }
        ColumnLayout {
            id: column
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "studyTaskText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: row.task.text !== undefined ? row.task.text : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Style.bodyLarge.family
                font.pixelSize: Style.bodyLarge.pixelSize
                font.strikeout: row.task.done === true
                color: row.task.done === true ? Style.colors.onSurfaceVariant : Style.colors.onSurface
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: row.task.subtitle !== undefined ? row.task.subtitle : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Style.bodySmall
                color: Style.colors.onSurfaceVariant
            }
        }
    }
}
