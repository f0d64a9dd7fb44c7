import QtQuick
import Zelvora.Ui
import Zelvora.Academics

// The viewer of a build without the PDF engine: it says so and hands the
// file to another application.
Rectangle {
    id: screen
    objectName: "pdfViewerScreen"
    color: Style.colors.surface

    property string path
    property string title
    property int initialPage: 1
    property alias state: pages

    PdfViewerState { id: pages; initialPage: screen.initialPage }

    readonly property bool failed: true

    PageBar {
        id: bar
        width: parent.width
        title: screen.title
        IconButton {
            objectName: "openElsewhere"
            iconName: "openInNew"
            tooltip: "Başka uygulamada aç"
            onClicked: pages.openElsewhere(screen.path)
        }
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 16
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "pdf"
            size: 48
            color: Style.colors.onSurfaceVariant
        }
        Text {
            objectName: "pdfError"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: pages.engineMissingText
            textFormat: Text.PlainText
            font: Style.bodyLarge
            color: Style.colors.onSurface
        }
        FilledButton {
            objectName: "openElsewhereButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Başka uygulamada aç"
            onClicked: pages.openElsewhere(screen.path)
        }
    }
}
