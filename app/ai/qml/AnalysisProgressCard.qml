import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Ai

// A run in progress: the part being read, a stop button and the bar.
Rectangle {
    id: card
    objectName: "analysisProgress"
    required property PdfAnalysisModel analysis
    implicitHeight: column.implicitHeight + 28
    radius: 12
    color: Style.colors.surfaceContainerLow
    border.width: 1
    border.color: Style.colors.outlineVariant

    ColumnLayout {
        id: column
        x: 16
        y: 14
        width: parent.width - 32
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            AiIcon { name: "sparkle"; size: 20; color: Style.colors.primary }
            Text {
                objectName: "analysisProgressText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: card.analysis.progressText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.titleSmall
                color: Style.colors.onSurface
            }
            TextButton {
                objectName: "analysisStop"
                text: "Durdur"
                onClicked: card.analysis.stop()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 8
            radius: 4
            color: Style.colors.surfaceContainerHigh
            Rectangle {
                height: parent.height
                radius: 4
                color: Style.colors.primary
                width: parent.width * card.analysis.progress
                Behavior on width { NumberAnimation { duration: Motion.duration(500); easing.type: Easing.OutCubic } }
            }
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: "Her parça 20-60 saniye sürebilir. Bu sayfada kal."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodySmall
            color: Style.colors.onSurfaceVariant
        }
    }
}
