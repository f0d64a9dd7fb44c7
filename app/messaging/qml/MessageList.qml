import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Messaging

// The messages newest first from the bottom up; older pages land above
// without moving what is on screen.
ListView {
    id: list
    objectName: "messageList"
    property ChatThread thread

    clip: true
    verticalLayoutDirection: ListView.BottomToTop
    model: thread ? thread.model : null
    topMargin: 8
    bottomMargin: 8
    reuseItems: true
    ScrollBar.vertical: AppScrollBar {}

    // The report question belongs to the list, not to a row (rows are reused
    // and scroll away), and goes with it: without its thread it could send nothing.
    Component { id: reportDialog; ReportDialog {} }
    function askReport(messageId) {
        var thread = list.thread
        var dialog = reportDialog.createObject(list)
        dialog.reported.connect(function (reason) { thread.report(messageId, reason) })
        dialog.open()
    }

    // After the oldest message (drawn at the top).
    footer: Item {
        width: list.width
        height: list.thread && list.thread.showOlder ? 48 : 0
        TextButton {
            objectName: "olderMessagesButton"
            visible: list.thread && list.thread.showOlder
            anchors.centerIn: parent
            iconName: "history"
            text: "Daha eski mesajlar"
            onClicked: list.thread.loadOlder()
        }
    }

    // A row's height is bound from its parts (no positioner) so that the
    // list knows it when it builds the row and builds only what shows.
    delegate: Item {
        id: item
        required property int index
        required property var messageId
        required property string body
        required property string time
        required property bool own
        required property bool showDay
        required property string dayLabel
        required property bool showName
        required property bool showAvatar
        required property bool continuation
        required property string senderName
        required property string senderInitials
        required property bool senderKnown
        required property var senderBadges
        required property bool senderIsAdmin
        width: list.width
        height: separator.height + entry.height

        DaySeparator {
            id: separator
            width: parent.width
            visible: item.showDay
            height: visible ? implicitHeight : 0
            label: item.dayLabel
        }
        FadeSlideIn {
            id: entry
            y: separator.height
            width: parent.width
            height: bubble.implicitHeight
            offset: Qt.point(0, 0.25)
            duration: list.thread.enter("message:" + item.messageId) ? 260 : 0
            MessageBubble {
                id: bubble
                width: parent.width
                messageId: item.messageId
                thread: list.thread
                body: item.body
                time: item.time
                own: item.own
                inRoom: list.thread.isRoom
                showName: item.showName
                showAvatar: item.showAvatar
                continuation: item.continuation
                senderName: item.senderName
                senderInitials: item.senderInitials
                senderKnown: item.senderKnown
                senderBadges: item.senderBadges
                senderIsAdmin: item.senderIsAdmin
                onReportRequested: list.askReport(item.messageId)
            }
        }
    }
}
