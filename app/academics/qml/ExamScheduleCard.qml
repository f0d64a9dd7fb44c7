import QtQuick
import Zelvora.Ui

// The student's own exam timetable from the exam-timetable service.
Card {
    id: card
    objectName: "examScheduleCard"
    property var view

    Column {
        width: parent.width
        spacing: 8
        Row {
            width: parent.width
            spacing: 8
            Icon { name: "event"; color: Style.colors.primary; anchors.verticalCenter: parent.verticalCenter }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width - 32 - 48
                anchors.verticalCenter: parent.verticalCenter
                text: card.view.scheduleTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Style.titleMedium
                color: Style.colors.onSurface
            }
            IconButton {
                objectName: "examPlanRefresh"
                iconName: "refresh"
                tooltip: "Sınav programını yenile"
                onClicked: card.view.refreshExamPlan()
            }
        }
        Rectangle {
            objectName: "draftWarning"
            visible: card.view.draft
            width: parent.width
            height: visible ? draftText.implicitHeight + 20 : 0
            radius: 12
            color: Style.colors.errorContainer
            Text {
                id: draftText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                x: 12
                y: 10
                width: parent.width - 24
                wrapMode: Text.Wrap
                text: "⚠️ Taslak: okul bu programı henüz resmî olarak yayınlamadı, tarih ve derslikler değişebilir."
                textFormat: Text.PlainText
                font: Style.bodyMedium
                color: Style.colors.onErrorContainer
            }
        }
        Repeater {
            model: card.view.plannedExams
            delegate: Item {
                id: itemDelegate
                required property var modelData
                width: parent.width
                height: entryRow.implicitHeight + 8
                opacity: modelData.past ? 0.45 : 1
                Row {
                    id: entryRow
                    width: parent.width
                    spacing: 12
                    Rectangle {
                        width: 40
                        height: 40
                        radius: 20
                        color: Style.colors.primaryContainer
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            anchors.centerIn: parent
                            text: itemDelegate.modelData.day
                            textFormat: Text.PlainText
                            font: Style.labelLarge
                            color: Style.colors.onPrimaryContainer
                        }
                    }
                    Column {
                        width: parent.width - 52 - relative.implicitWidth - 12
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            text: itemDelegate.modelData.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Style.bodyLarge.family
                            font.pixelSize: Style.bodyLarge.pixelSize
                            font.weight: Font.DemiBold
                            color: Style.colors.onSurface
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            text: itemDelegate.modelData.when
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Style.bodySmall
                            color: Style.colors.onSurfaceVariant
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            visible: itemDelegate.modelData.where.length > 0
                            width: parent.width
                            text: itemDelegate.modelData.where
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Style.bodySmall
                            color: Style.colors.onSurfaceVariant
                        }
                    }
                    Text {
                        id: relative
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        anchors.verticalCenter: parent.verticalCenter
                        text: itemDelegate.modelData.relative
                        textFormat: Text.PlainText
                        font: Style.labelLarge
                        color: Style.colors.primary
                    }
                }
            }
        }
    }
}
