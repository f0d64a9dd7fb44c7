import QtQuick
import Zelvora.Ui

// The application status as a pill: open (green), upcoming (amber) or muted.
Rectangle {
    id: chip
    property string text
    property string tone: "muted"
    readonly property color toneColor: tone === "open" ? "#10B981" : tone === "upcoming" ? "#F59E0B" : Style.colors.outline
    width: label.implicitWidth + 20
    height: label.implicitHeight + 8
    radius: height / 2
    color: Style.alpha(toneColor, 0.15)
    border.width: 1
    border.color: Style.alpha(toneColor, 0.5)
    Text {
        id: label
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        anchors.centerIn: parent
        text: chip.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: chip.toneColor
    }
}
