import QtQuick
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion

// One announcement of the backend: title, date and body, all plain text.
Rectangle {
    id: card

    property var announcement: ({ title: "", body: "", date: "" })

    implicitHeight: row.implicitHeight + 40
    radius: 20
    color: Style.colors.surfaceContainerLow
    border.color: Style.alpha(Style.colors.outlineVariant, 0.6)

    RowLayout {
        id: row
        x: 20; y: 20
        width: parent.width - 40
        spacing: 16
        IconTile { Layout.alignment: Qt.AlignTop; icon: "campaign"; size: 44 }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: card.announcement.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Style.titleMedium
                    color: Style.colors.onSurface
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.alignment: Qt.AlignTop
                    text: card.announcement.date
                    textFormat: Text.PlainText
                    font: Style.bodySmall
                    color: Style.colors.onSurfaceVariant
                }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: card.announcement.body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.45
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
        }
    }
}
