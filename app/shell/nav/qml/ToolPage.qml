import QtQuick
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Shell

// A tool body shown as a page of its own, under a top bar with its title.
Rectangle {
    id: page
    objectName: "toolPage"

    property string title
    property string body

    color: Style.colors.surface

    RowLayout {
        id: bar
        width: parent.width
        height: 56
        spacing: 8
        IconButton {
            objectName: "toolBack"
            Layout.leftMargin: 4
            iconName: "back"
            tooltip: "Geri"
            onClicked: Navigator.pop()
        }
        Text {
            Layout.fillWidth: true
            text: page.title
            textFormat: Text.PlainText
            font: Style.titleLarge
            color: Style.colors.onSurface
            elide: Text.ElideRight
        }
    }
    Loader {
        objectName: "toolBody"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        source: ScreenPaths.urlIfExists(page.body)
    }
}
