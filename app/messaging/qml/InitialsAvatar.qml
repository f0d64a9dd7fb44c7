import QtQuick
import Zelvora.Ui

// A round avatar with a person's initials.
Rectangle {
    id: avatar
    property string text: "?"
    property real size: 44

    width: size
    height: size
    radius: size / 2
    color: Style.colors.secondaryContainer

    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        anchors.centerIn: parent
        text: avatar.text
        textFormat: Text.PlainText
        font.pixelSize: Math.round(avatar.size * 0.38)
        font.bold: true
        color: Style.colors.onSecondaryContainer
    }
}
