import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// A tab's scrolling page: one centred column at most 1000 wide whose children
// take its full width. Pulling the page down past the top (mouse or touch)
// or F5 while it has the focus asks for a refresh; AdminAsyncSection answers it and sets
// `refreshing` until the load has ended.
Flickable {
    id: page

    default property alias content: column.data
    property real maxContentWidth: 1000
    property real sideMargin: 24
    property real topMargin: 16
    property real bottomMargin: 24
    property bool refreshing: false
    // How far the page must be pulled to refresh.
    readonly property real pullThreshold: 72
    signal refreshRequested()

    clip: true
    contentWidth: width
    contentHeight: column.height + topMargin + bottomMargin
    boundsBehavior: Flickable.DragOverBounds
    ScrollBar.vertical: AppScrollBar { policy: ScrollBar.AsNeeded }

    onDragEnded: {
        if (-contentY >= pullThreshold && !refreshing)
            refreshRequested()
    }

    Column {
        id: column
        y: page.topMargin
        x: (page.width - width) / 2
        width: Math.max(0, Math.min(page.maxContentWidth, page.width - 2 * page.sideMargin))
        // Children (also those a Repeater adds later) take the column's width.
        onChildrenChanged: {
            for (var i = 0; i < children.length; ++i)
                children[i].width = Qt.binding(function () { return column.width })
        }
    }

    // The pull indicator, 40 below the top edge while pulled or refreshing.
    Spinner {
        objectName: "refreshIndicator"
        parent: page
        z: 2
        width: 36
        height: 36
        x: (page.width - width) / 2
        y: 40 - height / 2
        visible: page.refreshing || -page.contentY > 8
        running: visible
        opacity: page.refreshing ? 1 : Math.min(1, -page.contentY / page.pullThreshold)
    }

    // F5 refreshes too while the page has the keyboard focus.
    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_F5) {
            event.accepted = true
            if (!page.refreshing)
                page.refreshRequested()
        }
    }
}
