import QtQuick
import Zelvora.Ui

// A page of its own over the shell: a top bar with the back button and a
// title, then the content.
Rectangle {
    id: page
    property string title
    default property alias content: body.data

    color: Style.colors.surface
    Row {
        id: bar
        height: 56
        x: 4
        width: parent.width - 8
        spacing: 8
        IconButton {
            objectName: "pageBack"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "back"
            tooltip: "Geri"
            onClicked: Navigator.pop()
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.verticalCenter: parent.verticalCenter
            width: bar.width - 56
            text: page.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Style.titleLarge
            color: Style.colors.onSurface
        }
    }
    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
