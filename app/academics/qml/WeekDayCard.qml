import QtQuick
import Zelvora.Ui

// One day of the week grid: its name, then its slots or a dash.
Rectangle {
        id: day
        property var dayData: ({ name: "", today: false, slots: [] })
        implicitHeight: content.implicitHeight + 24
        radius: 14
        color: dayData.today ? Style.alpha(Style.colors.primary, 0.08) : Style.colors.surfaceContainerLow
        border.width: 1
        border.color: Style.alpha(Style.colors.outlineVariant, 0.6)
        Column {
            id: content
            x: 10
            y: 12
            width: day.width - 20
            spacing: 8
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: day.dayData.name
                textFormat: Text.PlainText
                font.family: Style.titleSmall.family
                font.pixelSize: Style.titleSmall.pixelSize
                font.weight: day.dayData.today ? Font.ExtraBold : Style.titleSmall.weight
                color: day.dayData.today ? Style.colors.primary : Style.colors.onSurface
            }
            Text {
                visible: day.dayData.slots.length === 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "—"
                color: Style.colors.onSurfaceVariant
            }
            Repeater {
                model: day.dayData.slots
                delegate: Rectangle {
                    id: rectangleDelegate
                    required property var modelData
                    width: content.width
                    height: slotColumn.implicitHeight + 12
                    radius: 10
                    color: Style.colors.surfaceContainerHighest
                    Column {
                        id: slotColumn
                        x: 8
                        y: 6
                        width: parent.width - 16
                        spacing: 2
                        Text {
                            width: parent.width
                            text: rectangleDelegate.modelData.time
                            textFormat: Text.PlainText
                            font: Style.labelSmall
                            color: Style.colors.onSurfaceVariant
                        }
                        Text {
                            width: parent.width
                            text: rectangleDelegate.modelData.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Style.bodyMedium.family
                            font.pixelSize: Style.bodyMedium.pixelSize
                            font.bold: true
                            color: Style.colors.onSurface
                        }
                        Text {
                            width: parent.width
                            text: rectangleDelegate.modelData.detail
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Style.bodySmall
                            color: Style.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }
    }
