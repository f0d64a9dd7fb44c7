import QtQuick
import Zelvora.Ui

// A pill: the label, bold, in the chip's colour on that colour at 14 %.
Item {
    id: chip
    property string label
    property color color: Style.colors.primary
    implicitWidth: text.implicitWidth + 20
    implicitHeight: text.implicitHeight + 8

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Style.alpha(chip.color, 0.14)
    }
    Text {
        id: text
        Accessible.role: Accessible.StaticText
        Accessible.name: chip.label
        anchors.centerIn: parent
        text: chip.label
        textFormat: Text.PlainText
        font.family: Style.labelMedium.family
        font.pixelSize: Style.labelMedium.pixelSize
        font.letterSpacing: Style.labelMedium.letterSpacing
        font.weight: 700
        color: chip.color
    }
}
