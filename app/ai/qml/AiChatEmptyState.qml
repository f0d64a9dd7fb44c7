import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion

// Nothing asked yet: what the assistant does and four ways to start.
Flickable {
    id: empty
    objectName: "chatEmptyState"
    signal suggestionPicked(string text)

    readonly property var suggestions: [
        "Bu konuyu bana basitçe anlat: ",
        "Şu formülü adım adım açıkla: ",
        "Bu konudan bana 3 soru sor, cevaplarımı kontrol et.",
        "Sınava nasıl çalışmalıyım? Plan çıkar."
    ]

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 32)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    FadeSlideIn {
        width: empty.width
        height: Math.max(empty.height, column.implicitHeight + 32)
        duration: 500
        offset: Qt.point(0, 0.06)
        ColumnLayout {
            id: column
            width: Math.min(560, empty.width - 32)
            anchors.centerIn: parent
            spacing: 12
            AiGradientBadge {
                Layout.alignment: Qt.AlignHCenter
                width: 72
                height: 72
                radius: 22
                iconSize: 40
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: "Ders asistanına sor"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font: Style.titleLarge
                color: Style.colors.onSurface
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: "Anlamadığın konuyu, formülü ya da soruyu yaz. Adım adım açıklasın."
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
            // A wrap of centred rows, 8 between chips and between rows: Flow
            // has no alignment of its own.
            Item {
                id: chips
                Layout.fillWidth: true
                Layout.topMargin: 8
                implicitHeight: layoutHeight
                property real layoutHeight: 0
                readonly property real gap: 8

                function relayout() {
                    var items = []
                    for (var i = 0; i < chipRepeater.count; ++i) {
                        var it = chipRepeater.itemAt(i)
                        if (it)
                            items.push(it)
                    }
                    var rows = [], row = [], used = 0
                    for (var k = 0; k < items.length; ++k) {
                        var w = items[k].implicitWidth
                        if (row.length > 0 && used + chips.gap + w > chips.width) {
                            rows.push({ items: row, width: used })
                            row = []
                            used = 0
                        }
                        used += (row.length > 0 ? chips.gap : 0) + w
                        row.push(items[k])
                    }
                    if (row.length > 0)
                        rows.push({ items: row, width: used })
                    var y = 0
                    for (var r = 0; r < rows.length; ++r) {
                        var x = Math.max(0, (chips.width - rows[r].width) / 2), h = 0
                        for (var j = 0; j < rows[r].items.length; ++j) {
                            var c = rows[r].items[j]
                            c.x = x
                            c.y = y
                            x += c.implicitWidth + chips.gap
                            h = Math.max(h, c.implicitHeight)
                        }
                        y += h + (r + 1 < rows.length ? chips.gap : 0)
                    }
                    layoutHeight = y
                }
                onWidthChanged: relayout()
                Repeater {
                    id: chipRepeater
                    model: empty.suggestions
                    Chip {
                        required property int index
                        required property var modelData
                        objectName: "chatSuggestion" + index
                        text: modelData.trim()
                        font.capitalization: Font.MixedCase
                        onClicked: empty.suggestionPicked(modelData)
                        onImplicitWidthChanged: Qt.callLater(chips.relayout)
                        onImplicitHeightChanged: Qt.callLater(chips.relayout)
                    }
                    onItemAdded: Qt.callLater(chips.relayout)
                }
            }
        }
    }
}
