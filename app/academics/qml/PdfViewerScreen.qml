import QtQuick
import QtQuick.Controls
import QtQuick.Pdf
import Zelvora.Ui
import Zelvora.Academics

// One PDF inside the application: the pages scroll in QtPdf's viewer; the
// bar steps pages, zooms and hands the file to another application.
Rectangle {
    id: screen
    objectName: "pdfViewerScreen"
    color: Style.colors.surface

    property string path
    property string title
    property int initialPage: 1
    property alias state: pages

    PdfViewerState { id: pages; initialPage: screen.initialPage }

    readonly property bool failed: pages.isFailure(document.status)

    function stepPage(delta) {
        var target = pages.stepTarget(delta)
        if (target > 0)
            viewer.goToPage(target - 1)
    }

    function zoom(factor) {
        viewer.renderScale = Math.max(0.25, Math.min(6, viewer.renderScale * factor))
    }

    PdfDocument {
        id: document
        source: screen.path.length > 0 ? Ui.fileUrl(screen.path) : ""
        onStatusChanged: function () {
            if (document.status !== PdfDocument.Ready || pages.ready)
                return
            pages.viewerReady(document.pageCount, 0)
            var first = Math.max(1, Math.min(screen.initialPage, document.pageCount))
            if (first > 1)
                viewer.goToPage(first - 1)
        }
    }

    PageBar {
        id: bar
        width: parent.width
        title: screen.title
        Row {
            visible: pages.pageCount > 0 && !screen.failed
            spacing: 4
            IconButton {
                objectName: "previousPage"
                iconName: "arrowUp"
                tooltip: "Önceki sayfa"
                enabled: pages.canGoBack
                opacity: enabled ? 1 : 0.38
                onClicked: screen.stepPage(-1)
            }
            Text {
                objectName: "pageCounter"
                anchors.verticalCenter: parent.verticalCenter
                text: pages.counter
                textFormat: Text.PlainText
                font: Style.labelLarge
                color: Style.colors.onSurface
            }
            IconButton {
                objectName: "nextPage"
                iconName: "arrowDown"
                tooltip: "Sonraki sayfa"
                enabled: pages.canGoForward
                opacity: enabled ? 1 : 0.38
                onClicked: screen.stepPage(1)
            }
            IconButton {
                objectName: "zoomOut"
                iconName: "zoomOut"
                tooltip: "Uzaklaştır"
                onClicked: screen.zoom(1 / 1.25)
            }
            IconButton {
                objectName: "zoomIn"
                iconName: "zoomIn"
                tooltip: "Yakınlaştır"
                onClicked: screen.zoom(1.25)
            }
        }
        IconButton {
            objectName: "openElsewhere"
            iconName: "openInNew"
            tooltip: "Başka uygulamada aç"
            onClicked: pages.openElsewhere(screen.path)
        }
    }

    PdfMultiPageView {
        id: viewer
        objectName: "pdfPages"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !screen.failed
        // The pages scroll under the bar, never over it.
        clip: true
        document: document
        onCurrentPageChanged: if (pages.ready) pages.pageChanged(currentPage + 1)
    }

    Text {
        objectName: "pdfError"
        visible: screen.failed
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "PDF açılamadı: " + pages.errorText(document.error)
        textFormat: Text.PlainText
        font: Style.bodyLarge
        color: Style.colors.error
    }
}
