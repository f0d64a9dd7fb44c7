import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Messaging

// The header and the conversations in display order.
Item {
    id: list
    property ConversationsView view
    property bool showSelection: true
    // Off where a bar above already names the section.
    property bool showTitle: true
    signal selectRequested(string key)

    // Asks for a user, opens the direct conversation and selects it.
    function startNewMessage() {
        var dialog = newMessage.createObject(Overlay.overlay, { controller: list.view.controller }) as NewMessageDialog
        dialog.chosen.connect(function (key) { list.selectRequested(key) })
        dialog.open()
    }

    Component {
        id: newMessage
        NewMessageDialog {}
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 8
            Item {
                Layout.fillWidth: true
                visible: !list.showTitle
            }
            Text {
                objectName: "messagesTitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                visible: list.showTitle
                text: "Mesajlar"
                textFormat: Text.PlainText
                font: Style.titleLarge
                color: Style.colors.onSurface
            }
            TonalButton {
                objectName: "newMessageButton"
                text: "Yeni mesaj"
                iconName: "edit"
                onClicked: list.startNewMessage()
            }
        }

        ListView {
            id: tiles
            objectName: "conversationList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 2
            leftMargin: 8
            rightMargin: 8
            bottomMargin: 8
            model: list.view ? list.view.model : null
            delegate: FadeSlideIn {
                id: entry
                required property int index
                required property string key
                required property string kind
                required property string conversationId
                required property string title
                required property string initials
                required property string preview
                required property string timeLabel
                required property int unread
                required property bool online
                width: tiles.width - tiles.leftMargin - tiles.rightMargin
                height: tile.implicitHeight
                readonly property bool firstShow: list.view.enter("tile:" + key)
                delay: firstShow ? 30 * Math.max(0, index) : 0
                duration: firstShow ? 500 : 0
                ConversationTile {
                    id: tile
                    width: entry.width
                    key: entry.key
                    kind: entry.kind
                    conversationId: entry.conversationId
                    title: entry.title
                    initials: entry.initials
                    preview: entry.preview
                    timeLabel: entry.timeLabel
                    unread: entry.unread
                    online: entry.online
                    selected: list.showSelection && list.view.selectedKey === entry.key
                    onClicked: list.selectRequested(entry.key)
                }
            }
        }
    }
}
