import QtQuick
import Zelvora.Ui

// The class running now or the next one.
Rectangle {
    id: card
    objectName: "nextClassCard"
    property var next: ({})
    radius: 20
    color: Style.colors.primaryContainer
    implicitHeight: row.implicitHeight + 32

    Row {
        id: row
        x: 16
        y: 16
        width: card.width - 32
        spacing: 16
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: card.next.current ? "play" : "clock"
            size: 40
            color: Style.colors.onPrimaryContainer
        }
        Column {
            width: row.width - 56
            spacing: 2
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: card.next.title || ""
                textFormat: Text.PlainText
                font: Style.labelLarge
                color: Style.colors.onPrimaryContainer
            }
            Text {
                objectName: "nextClassCourse"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: card.next.course || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.titleLarge
                color: Style.colors.onPrimaryContainer
            }
            Text {
                objectName: "nextClassDetail"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: card.next.detail || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.bodyMedium
                color: Style.colors.onPrimaryContainer
            }
        }
    }
}
