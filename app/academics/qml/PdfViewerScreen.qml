import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Academics

// One PDF inside the application: the pages scroll in one column, each
// rendered on the PDF worker at the size it is shown; the bar steps pages,
// zooms and hands the file to another application.
Rectangle {
    id: screen
    objectName: "pdfViewerScreen"
    color: Style.colors.surface

    property string path
    property string title
    property int initialPage: 1
    property alias state: pages
    property alias document: pdf

    PdfViewerState { id: pages; initialPage: screen.initialPage }
    PdfViewerDocument { id: pdf; path: screen.path }

    readonly property bool failed: pdf.failed

    // The page and zoom moves take 200 ms (none while motion is off); read
    // at each move, as a binding would not follow the motion switch.
    function moveMs() { return Motion.duration(200) }
    // A page or zoom move is under way.
    readonly property bool moving: pageMove.running || zoomMove.running
    // The zoom the pages are drawn at, and as shown now with the growth in flight.
    readonly property real renderScale: pageList.zoom
    readonly property real shownScale: pageList.zoom * zoomLook.xScale

    // Where the view was put by a step, a zoom or the start: the counter keeps
    // the page it was given until the view moves from there.
    property bool placing: false
    property real placedY: -1

    function clampY(y) { return Math.max(0, Math.min(y, flick.contentHeight - flick.height)) }

    function place(y) {
        screen.placing = true
        flick.contentY = screen.clampY(y)
        screen.placing = false
        screen.placedY = flick.contentY
    }

    // The pages are laid out: the start page at the top.
    function begin() {
        if (pages.ready || !pdf.ready || pageList.pageCount === 0)
            return
        var first = Math.max(1, Math.min(screen.initialPage, pageList.pageCount))
        pages.viewerReady(pageList.pageCount, first)
        screen.place(pageList.viewTopFor(first))
    }

    // The counter follows the page that fills most of the view as the user scrolls.
    function followView() {
        if (!pages.ready || screen.placing || screen.moving || Math.abs(flick.contentY - screen.placedY) < 0.5)
            return
        screen.placedY = -1
        var page = pageList.pageInView(flick.contentY, flick.height)
        if (page > 0 && page !== pages.currentPage)
            pages.pageChanged(page)
    }

    // One page up or down: the counter goes to the page at once, then the
    // pages glide there from where they stood.
    function stepPage(delta) {
        var target = pages.stepTarget(delta)
        if (target <= 0)
            return
        if (pageMove.running)
            pageMove.complete()
        if (zoomMove.running)
            zoomMove.complete()
        pages.pageChanged(target)
        var to = screen.clampY(pageList.viewTopFor(target))
        var ms = screen.moveMs()
        if (ms === 0 || Math.abs(to - flick.contentY) < 0.5) {
            screen.place(to)
            return
        }
        pageMove.from = flick.contentY
        pageMove.to = to
        pageMove.duration = ms
        pageMove.start()
    }

    // One zoom step: the pages grow (or shrink) about the middle of the view
    // over 200 ms, then are drawn at the new zoom with the same spot in the middle.
    function zoom(factor) {
        if (zoomMove.running)
            zoomMove.complete()
        if (pageMove.running)
            pageMove.complete()
        var scale = Math.max(0.25, Math.min(6, pageList.zoom * factor))
        if (Math.abs(scale - pageList.zoom) < 1e-6)
            return
        var ms = screen.moveMs()
        if (ms === 0) {
            screen.applyZoom(scale)
            return
        }
        zoomMove.scale = scale
        zoomGrowth.to = scale / pageList.zoom
        zoomGrowth.duration = ms
        zoomMove.start()
    }

    // The end of a zoom step: drawn at the new zoom, the growth undone.
    function finishZoom() {
        screen.applyZoom(zoomMove.scale)
        zoomLook.xScale = 1
        zoomLook.yScale = 1
    }

    function applyZoom(scale) {
        var to = pageList.zoomedPosition(scale, flick.contentX, flick.contentY, flick.width, flick.height)
        screen.placing = true
        pageList.zoom = scale
        flick.contentX = to.x
        flick.contentY = to.y
        screen.placing = false
        screen.placedY = flick.contentY
    }

    NumberAnimation {
        id: pageMove
        target: flick
        property: "contentY"
        easing.type: Easing.InOutCubic
        onFinished: screen.placedY = flick.contentY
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

        Flickable {
            id: flick
            objectName: "pdfPages"
            anchors.fill: parent
            contentWidth: pageList.width
            contentHeight: pageList.height
            boundsBehavior: Flickable.StopAtBounds
            onContentYChanged: screen.followView()
            transform: Scale {
                id: zoomLook
                origin.x: flick.width / 2
                origin.y: flick.height / 2
            }
            ScrollBar.vertical: ScrollBar {}
            ScrollBar.horizontal: ScrollBar {}

            PdfPages {
                id: pageList
                objectName: "pdfPageColumn"
                document: pdf
                viewWidth: flick.width
                viewTop: flick.contentY
                viewHeight: flick.height
                onLayoutChanged: screen.begin()
            }
        }
    }

    Text {
        objectName: "pdfError"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: screen.failed
        anchors.centerIn: pagesFrame
        width: pagesFrame.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "PDF açılamadı: " + pdf.reason
        textFormat: Text.PlainText
        font: Style.bodyLarge
        color: Style.colors.error
    }
}
