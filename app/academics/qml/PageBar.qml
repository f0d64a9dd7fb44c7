import QtQuick
import Zelvora.Ui

// The top bar of a page over the shell: back, the title (cut when too long)
// and actions at the right.
Item {
    id: bar
    property string title
    default property alias actions: actionRow.data
    height: 56

    IconButton {
        id: back
        objectName: "pageBack"
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "back"
        tooltip: "Geri"
        onClicked: Navigator.pop()
    }
    Text {
        objectName: "pageTitle"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        anchors.left: back.right
        anchors.leftMargin: 8
        anchors.right: actionRow.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: bar.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Style.titleLarge
        color: Style.colors.onSurface
    }
    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }
}
