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

        FontMetrics {
            id: titleMetrics
            font.family: Style.bodyMedium.family
            font.pixelSize: Style.bodyMedium.pixelSize
            font.bold: true
        }
        FontMetrics { id: detailMetrics; font: Style.bodySmall }
        // The largest size up to `base` at which the text's longest word fits.
        function fittedSize(text, width, metrics, base) {
            var words = String(text).split(/\s+/), widest = 0
            for (var i = 0; i < words.length; ++i)
                widest = Math.max(widest, metrics.advanceWidth(words[i]))
            return widest > width && width > 0 ? Math.max(9, Math.floor(base * width / widest)) : base
        }
        Column {
            id: content
            x: 10
            y: 12
            width: day.width - 20
            // 8 under the day's name, 6 between the slots.
            spacing: 6
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                bottomPadding: 2
                horizontalAlignment: Text.AlignHCenter
                text: day.dayData.name
                textFormat: Text.PlainText
                font.family: Style.titleSmall.family
                font.pixelSize: Style.titleSmall.pixelSize
                font.weight: day.dayData.today ? Font.ExtraBold : Style.titleSmall.weight
                color: day.dayData.today ? Style.colors.primary : Style.colors.onSurface
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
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
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            text: rectangleDelegate.modelData.time
                            textFormat: Text.PlainText
                            font: Style.labelSmall
                            color: Style.colors.onSurfaceVariant
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            text: rectangleDelegate.modelData.title
                            textFormat: Text.PlainText
                            // Narrow columns break between words only; a word
                            // longer than the column gets a smaller font.
                            wrapMode: Text.WordWrap
                            font.family: Style.bodyMedium.family
                            font.pixelSize: day.fittedSize(text, width, titleMetrics, Style.bodyMedium.pixelSize)
                            font.bold: true
                            color: Style.colors.onSurface
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            text: rectangleDelegate.modelData.detail
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.family: Style.bodySmall.family
                            font.pixelSize: day.fittedSize(text, width, detailMetrics, Style.bodySmall.pixelSize)
                            font.weight: Style.bodySmall.weight
                            color: Style.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }
    }
