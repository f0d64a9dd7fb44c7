import QtQuick
import Zelvora.Ui

// One AI rating: a pill coloured by importance, then the reason.
Flow {
    id: chip
    objectName: "oisTriageChip"

    // {label, importance, reason}
    property var triage
    readonly property color tone: !triage ? Style.colors.outline
                                : triage.importance === "high" ? Style.colors.error
                                : triage.importance === "medium" ? Qt.rgba(245 / 255, 158 / 255, 11 / 255, 1)
                                : Style.colors.outline
    spacing: 6

    Rectangle {
        width: pillText.implicitWidth + 20
        height: pillText.implicitHeight + 6
        radius: height / 2
        color: Style.alpha(chip.tone, 0.15)
        border.width: 1
        border.color: Style.alpha(chip.tone, 0.5)
        Text {
            id: pillText
            objectName: "oisTriageLabel"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.centerIn: parent
            text: chip.triage ? chip.triage.label : ""
            textFormat: Text.PlainText
            font.family: Style.labelMedium.family
            font.pixelSize: Style.labelMedium.pixelSize
            font.weight: 600
            color: chip.tone
        }
    }
    Text {
        objectName: "oisTriageReason"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: !!chip.triage && chip.triage.reason.length > 0
        width: Math.min(implicitWidth, chip.width)
        height: visible ? implicitHeight : 0
        anchors.verticalCenter: undefined
        text: chip.triage ? chip.triage.reason : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Style.bodySmall
        color: Style.colors.onSurfaceVariant
        topPadding: 3
    }
}
