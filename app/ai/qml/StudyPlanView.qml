import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Ai

// The plan card under the planner: progress, then one card per day.
ColumnLayout {
    id: view
    objectName: "studyPlanView"
    required property StudyPlannerModel planner
    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: "Planın"
            textFormat: Text.PlainText
            font: Style.titleLarge
            color: Style.colors.onSurface
        }
        Rectangle {
            implicitWidth: kindRow.implicitWidth + 16
            implicitHeight: 26
            radius: 8
            color: Style.colors.secondaryContainer
            Row {
                id: kindRow
                anchors.centerIn: parent
                spacing: 4
                AiIcon { name: view.planner.planAi ? "sparkle" : "list"; size: 14; color: Style.colors.onSecondaryContainer; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "studyPlanKind"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: view.planner.planAi ? "Yapay zekâ" : "Basit plan"
                    textFormat: Text.PlainText
                    font: Style.labelMedium
                    color: Style.colors.onSecondaryContainer
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        Item { Layout.fillWidth: true }
        TextButton {
            objectName: "studyPlanDelete"
            text: "Planı sil"
            onClicked: view.planner.clearPlan()
        }
    }
    Text {
        objectName: "studyPlanCount"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: view.planner.doneCount + " / " + view.planner.taskCount + " görev tamam"
        textFormat: Text.PlainText
        font: Style.bodyMedium
        color: Style.colors.onSurfaceVariant
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 8
        radius: 4
        color: Style.colors.surfaceContainerHigh
        Rectangle {
            width: parent.width * (view.planner.taskCount > 0 ? view.planner.doneCount / view.planner.taskCount : 0)
            height: parent.height
            radius: 4
            color: Style.colors.primary
        }
    }
    Column {
        Layout.fillWidth: true
        spacing: 12
    Repeater {
        model: view.planner.planDays
        Rectangle {
            id: rectangleDelegate
            required property var model
            objectName: "studyPlanDay"
            width: parent ? parent.width : 0
            implicitHeight: dayColumn.implicitHeight
            radius: 12
            color: Style.colors.surfaceContainerLow
            border.width: 1
            border.color: Style.colors.outlineVariant
            opacity: model.past ? 0.55 : 1
            clip: true
            ColumnLayout {
                id: dayColumn
                width: parent.width
                spacing: 0
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: headerFlow.implicitHeight + 20
                    color: rectangleDelegate.model.today ? Style.colors.primaryContainer : "transparent"
                    radius: 12
                    Flow {
                        id: headerFlow
                        x: 14
                        y: 10
                        width: parent.width - 28
                        spacing: 8
                        Text {
                            objectName: "studyPlanDayHeader"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: rectangleDelegate.model.header
                            textFormat: Text.PlainText
                            font: Style.titleSmall
                            color: rectangleDelegate.model.today ? Style.colors.onPrimaryContainer : Style.colors.onSurface
                            height: 24
                            verticalAlignment: Text.AlignVCenter
                        }
                        Repeater {
                            model: rectangleDelegate.model.exams
                            Rectangle {
                                id: rectangleDelegate2
                                required property var modelData
                                implicitWidth: chipText.implicitWidth + 16
                                implicitHeight: 24
                                width: implicitWidth
                                height: implicitHeight
                                radius: 8
                                color: Style.colors.errorContainer
                                Text {
                                    id: chipText
                                    objectName: "studyPlanExamChip"
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    anchors.centerIn: parent
                                    text: rectangleDelegate2.modelData
                                    textFormat: Text.PlainText
                                    font: Style.labelMedium
                                    color: Style.colors.onErrorContainer
                                }
                            }
                        }
                    }
                }
                Column {
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    Layout.rightMargin: 8
                    Repeater {
                        model: rectangleDelegate.model.tasks
                        StudyTaskRow {
                            id: dayTask
                            required property var model
                            width: parent ? parent.width : 0
                            task: model
                            onTaskToggled: view.planner.toggleTask(dayTask.model.id)
                        }
                    }
                }
            }
        }
    }
    }
}
