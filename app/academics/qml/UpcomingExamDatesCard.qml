import QtQuick
import Zelvora.Ui

// Exam dates of the academic calendar, when there is no own exam timetable.
Card {
    id: card
    objectName: "upcomingExamDatesCard"
    property var events: []

    Column {
        width: parent.width
        spacing: 0
        Row {
            spacing: 8
            Icon { name: "event"; color: Style.colors.primary; anchors.verticalCenter: parent.verticalCenter }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.verticalCenter: parent.verticalCenter
                text: "Yaklaşan sınav tarihleri"
                textFormat: Text.PlainText
                font: Style.titleMedium
                color: Style.colors.onSurface
            }
        }
        Item { width: 1; height: 4 }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            wrapMode: Text.Wrap
            text: "Akademik takvimden. Dersine özel saat ve derslik için OİS'teki sınav programına bak."
            textFormat: Text.PlainText
            font: Style.bodySmall
            color: Style.colors.onSurfaceVariant
        }
        Item { width: 1; height: 8 }
        Repeater {
            model: card.events
            delegate: Item {
                id: itemDelegate
                required property var modelData
                width: parent.width
                height: 48
                readonly property color tint: modelData.exam ? Style.colors.primary : Style.colors.onSurfaceVariant
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: itemDelegate.modelData.exam ? "editNote" : "hourglass"
                    color: parent.tint
                }
                Column {
                    x: 40
                    width: parent.width - 40 - rel.implicitWidth - 8
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        elide: Text.ElideRight
                        text: itemDelegate.modelData.title
                        textFormat: Text.PlainText
                        font.family: Style.bodyMedium.family
                        font.pixelSize: Style.bodyMedium.pixelSize
                        font.weight: itemDelegate.modelData.exam ? Font.DemiBold : Font.Normal
                        color: Style.colors.onSurface
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        text: itemDelegate.modelData.when
                        textFormat: Text.PlainText
                        font: Style.bodySmall
                        color: Style.colors.onSurfaceVariant
                    }
                }
                Text {
                    id: rel
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: itemDelegate.modelData.relative
                    textFormat: Text.PlainText
                    font: Style.labelLarge
                    color: parent.tint
                }
            }
        }
    }
}
