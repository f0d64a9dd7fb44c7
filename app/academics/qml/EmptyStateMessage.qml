import QtQuick
import Zelvora.Ui

// A centred icon and text for a page without data.
Item {
    id: empty
    property string icon: "info"
    property string text

    implicitHeight: column.implicitHeight + 96
    Column {
        id: column
        y: 48
        width: parent.width
        spacing: 12
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: empty.icon
            size: 48
            color: Style.colors.onSurfaceVariant
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.text
            textFormat: Text.PlainText
            font: Style.bodyLarge
            color: Style.colors.onSurfaceVariant
        }
    }
}
