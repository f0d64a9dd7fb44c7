import QtQuick
import QtQuick.Layouts
import Zelvora.Ui

// One of the user's own reports: title, status pill, date and the admin's note.
AdminCard {
    id: card
    property var report: ({})

    function toneColor(tone) {
        if (tone === "amber") return "#F59E0B"
        if (tone === "green") return "#10B981"
        if (tone === "outline") return Style.colors.outline
        return Style.colors.primary
    }

    ColumnLayout {
        width: parent.width
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Text {
                objectName: "myBugTitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: card.report.title || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Style.titleSmall.family
                font.pixelSize: Style.titleSmall.pixelSize
                font.letterSpacing: Style.titleSmall.letterSpacing
                // Emphasised over the body: a weight that a font without a medium face draws bold.
                font.weight: Font.DemiBold
                color: Style.colors.onSurface
            }
            StatusChip {
                objectName: "myBugStatus"
                label: card.report.label || ""
                color: card.toneColor(card.report.tone)
            }
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: card.report.date || ""
            textFormat: Text.PlainText
            font: Style.bodySmall
            color: Style.colors.onSurfaceVariant
        }
        Rectangle {
            objectName: "myBugNote"
            visible: (card.report.note || "").length > 0
            Layout.fillWidth: true
            Layout.topMargin: 4
            implicitHeight: note.implicitHeight + 20
            radius: 10
            color: Style.colors.surfaceContainerHighest
            Text {
                id: note
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                x: 12
                y: 10
                width: parent.width - 24
                text: "Yönetici: " + (card.report.note || "")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.bodyMedium
                color: Style.colors.onSurface
            }
        }
    }
}
