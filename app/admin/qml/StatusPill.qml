import QtQuick
import Zelvora.Ui

// A status pill of the users' bug-report list: the colour at 14 % behind the
// label in that colour.
Rectangle {
    id: pill
    property string label
    property color tint: Style.colors.primary
    implicitWidth: text.implicitWidth + 20
    implicitHeight: text.implicitHeight + 8
    radius: height / 2
    color: Style.alpha(pill.tint, 0.14)
    Text {
        id: text
        anchors.centerIn: parent
        text: pill.label
        textFormat: Text.PlainText
        font.family: Style.labelMedium.family
        font.pixelSize: Style.labelMedium.pixelSize
        font.weight: Font.Bold
        color: pill.tint
    }
}
