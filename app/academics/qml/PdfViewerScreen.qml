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
    Component.onDestruction: pages.outliveViewer(document)

    readonly property bool failed: pages.isFailure(document.status)

    // The page and zoom moves take 200 ms (none while motion is off); read
    // at each move, as a binding would not follow the motion switch.
    function moveMs() { return Motion.duration(200) }
    // A page or zoom move is under way.
    readonly property bool moving: pageMove.running || zoomMove.running
    // The zoom as drawn now: the viewer's scale times the growth in flight.
    readonly property real shownScale: viewer.renderScale * zoomLook.xScale

    // The viewer's scrolling table of pages (PdfMultiPageView keeps it to
    // itself); null if a later viewer has none.
    function pagesTable() {
        for (var i = 0; i < viewer.children.length; ++i) {
            var child = viewer.children[i]
            if (child && "rowHeightProvider" in child && "contentY" in child)
                return child
        }
        return null
    }

    // One page up or down: the viewer goes to the page at once (its page
    // counter follows), then the pages glide there from where they stood.
    function stepPage(delta) {
        var target = pages.stepTarget(delta)
        if (target <= 0)
            return
        if (pageMove.running)
            pageMove.complete()
        var table = pagesTable()
        var ms = screen.moveMs()
        if (!table || ms === 0) {
            viewer.goToPage(target - 1)
            return
        }
        if ("animate" in table)
            table.animate = false
        var from = table.contentY
        viewer.goToPage(target - 1)
        table.forceLayout()
        var to = table.contentY
        if (Math.abs(to - from) < 0.5)
            return
        table.contentY = from
        pageMove.target = table
        pageMove.from = from
        pageMove.to = to
        pageMove.duration = ms
        pageMove.start()
    }

    // One zoom step: the pages grow (or shrink) about the middle of the view
    // over 200 ms, then the viewer draws them at the new scale with the same
    // spot in the middle.
    function zoom(factor) {
        if (zoomMove.running)
            zoomMove.complete()
        var scale = Math.max(0.25, Math.min(6, viewer.renderScale * factor))
        if (Math.abs(scale - viewer.renderScale) < 1e-6)
            return
        var ms = screen.moveMs()
        if (ms === 0 || !pagesTable()) {
            applyZoom(scale)
            return
        }
        zoomMove.scale = scale
        zoomGrowth.to = scale / viewer.renderScale
        zoomGrowth.duration = ms
        zoomMove.start()
    }

    // The end of a zoom step: drawn at the new scale, the growth undone.
    function finishZoom() {
        screen.applyZoom(zoomMove.scale)
        zoomLook.xScale = 1
        zoomLook.yScale = 1
    }

    function applyZoom(scale) {
        var table = pagesTable()
        if (!table) {
            viewer.renderScale = scale
            return
        }
        var before = viewer.renderScale
        var cell = table.cellAtPos(table.width / 2, table.height / 2, true)
        var holder = cell.y >= 0 ? table.itemAtCell(cell) : null
        var across = table.contentWidth > 0 ? (table.contentX + table.width / 2) / table.contentWidth : 0.5
        var down = holder ? (table.contentY + table.height / 2 - holder.y) / before : 0
        viewer.renderScale = scale
        table.forceLayout()
        if (holder)
            table.positionViewAtCell(Qt.point(0, cell.y), TableView.AlignTop, Qt.point(0, down * scale - table.height / 2))
        table.forceLayout()
        table.contentX = Math.max(0, Math.min(table.contentWidth - table.width, across * table.contentWidth - table.width / 2))
        table.returnToBounds()
    }

    NumberAnimation {
        id: pageMove
        property: "contentY"
        easing.type: Easing.InOutCubic
    }
    SequentialAnimation {
        id: zoomMove
        property real scale: 1
        NumberAnimation {
            id: zoomGrowth
            target: zoomLook
            properties: "xScale,yScale"
            from: 1
            easing.type: Easing.InOutCubic
        }
        ScriptAction { script: screen.finishZoom() }
    }

    PdfDocument {
        id: document
        objectName: "pdfDocument"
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
                Accessible.role: Accessible.StaticText
                Accessible.name: text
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

    // The pages, clipped below the bar (also while a zoom step grows them).
    Item {
        id: pagesFrame
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        visible: !screen.failed

        PdfMultiPageView {
            id: viewer
            objectName: "pdfPages"
            anchors.fill: parent
            document: document
            transform: Scale {
                id: zoomLook
                origin.x: viewer.width / 2
                origin.y: viewer.height / 2
            }
            onCurrentPageChanged: if (pages.ready) pages.pageChanged(currentPage + 1)
        }
    }

    Text {
        objectName: "pdfError"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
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
