import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Ai

// Today's tasks of the study plan on the home screen; no space at all when
// nothing is planned for today.
Item {
    id: card
    objectName: "todayStudyCard"

    readonly property bool hasTasks: planner.todayTasks.count > 0
    width: parent ? parent.width : implicitWidth
    implicitWidth: 360
    implicitHeight: hasTasks ? box.implicitHeight : 0
    height: implicitHeight
    visible: hasTasks

    StudyPlannerModel { id: planner }
    Component { id: plannerPage; StudyPlannerScreen {} }

    Rectangle {
        id: box
        width: card.width
        implicitHeight: column.implicitHeight + 24
        radius: 16
        color: Style.colors.surfaceContainerLow
        border.width: 1
        border.color: Style.colors.outlineVariant

        ColumnLayout {
            id: column
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Icon { name: "book"; size: 24; color: Style.colors.primary }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: "Bugünkü çalışman"
                        textFormat: Text.PlainText
                        font: Style.titleMedium
                        color: Style.colors.onSurface
                    }
                    Text {
                        objectName: "todayStudySubtitle"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: planner.todaySubtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Style.bodySmall
                        color: Style.colors.onSurfaceVariant
                    }
                }
                TextButton {
                    objectName: "todayStudyOpen"
                    text: "Planı aç"
                    onClicked: Navigator.push(plannerPage)
                }
            }
            Column {
                Layout.fillWidth: true
                Repeater {
                    model: planner.todayTasks
                    StudyTaskRow {
                        id: todayTask
                        required property var model
                        width: parent ? parent.width : 0
                        task: model
                        onTaskToggled: planner.toggleTask(todayTask.model.id)
                    }
                }
            }
        }
    }
}
