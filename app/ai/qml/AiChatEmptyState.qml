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
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: "Ders asistanına sor"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font: Style.titleLarge
                color: Style.colors.onSurface
            }
            Text {
                Layout.fillWidth: true
                text: "Anlamadığın konuyu, formülü ya da soruyu yaz. Adım adım açıklasın."
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
            Flow {
                id: chips
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 8
                // Centred rows: Flow has no alignment of its own.
                Layout.preferredWidth: column.width
                Repeater {
                    model: empty.suggestions
                    Chip {
                        required property int index
                        required property var modelData
                        objectName: "chatSuggestion" + index
                        text: modelData.trim()
                        font.capitalization: Font.MixedCase
                        onClicked: empty.suggestionPicked(modelData)
                    }
                }
            }
        }
    }
}
