import QtQuick
import Zelvora.Ui
import Zelvora.Messaging

// Two panes from 760 of the tab's own width, else the list alone with the
// thread opening as a page of its own.
Item {
    id: layout
    objectName: "messagesLayout"
    property ConversationsView view
    property bool showTitle: true
    readonly property bool wide: width >= 760

    Component { id: threadPage; ThreadPage {} }

    ConversationList {
        objectName: "conversationListPane"
        width: layout.wide ? 320 : layout.width
        height: layout.height
        view: layout.view
        showSelection: layout.wide
        showTitle: layout.showTitle
        onSelectRequested: function (key) {
            layout.view.select(key)
            if (!layout.wide)
                Navigator.push(threadPage, { key: key })
        }
    }

    Rectangle {
        visible: layout.wide
        x: 320
        width: 1
        height: layout.height
        color: Style.colors.outlineVariant
    }

    Item {
        objectName: "threadPane"
        visible: layout.wide
        x: 321
        width: layout.width - 321
        height: layout.height
        // A new thread view per selected key: the composer starts empty.
        Repeater {
            model: layout.wide && layout.view.selectedKey.length > 0 ? [layout.view.selectedKey] : []
            delegate: ThreadView {
                required property string modelData
                width: parent ? parent.width : 0
                height: parent ? parent.height : 0
                key: modelData
            }
        }
    }
}
