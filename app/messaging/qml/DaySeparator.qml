import QtQuick
import Zelvora.Ui

// A day's label as a pill between the messages.
Item {
    id: root
    property string label

    implicitHeight: pill.height + 16

    Rectangle {
        id: pill
        anchors.centerIn: parent
        width: text.implicitWidth + 20
        height: text.implicitHeight + 8
        radius: height / 2
        color: Style.colors.surfaceContainerHigh
        Text {
            id: text
            Accessible.role: Accessible.StaticText
            Accessible.name: root.label
            anchors.centerIn: parent
            text: root.label
            textFormat: Text.PlainText
            font: Style.labelSmall
            color: Style.colors.onSurfaceVariant
        }
    }
}
