import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Messaging

// One conversation: header, messages by thread state, composer.
Item {
    id: root
    objectName: "threadView"
    property string key
    property bool showBack: false
    property alias thread: chat
    ChatThread { id: chat; controller: ChatScope; key: root.key }

    Connections {
        target: chat
        function onReportFinished(ok, text) { SnackBar.show(text, 4000) }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: chat.exists

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.leftMargin: 16
            spacing: 12
            IconButton {
                objectName: "threadBack"
                visible: root.showBack
                iconName: "back"
                tooltip: "Geri"
                onClicked: Navigator.pop()
            }
            ConversationAvatar {
                size: 40
                kind: chat.isRoom ? "room" : "dm"
                conversationId: chat.roomId
                initials: chat.initials
                online: chat.online
            }
            Column {
                Layout.fillWidth: true
                Text {
                    objectName: "threadTitle"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: chat.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Style.titleMedium
                    color: Style.colors.onSurface
                }
                Text {
                    objectName: "threadStatus"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: chat.status
                    textFormat: Text.PlainText
                    font: Style.bodySmall
                    color: !chat.isRoom && chat.online ? "#22C55E" : Style.colors.onSurfaceVariant
                }
            }
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: Style.colors.outlineVariant }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "threadError"
                visible: chat.threadError.length > 0
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 360)
                spacing: 8
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "cloudOff"; size: 40; color: Style.colors.error }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Mesajlar yüklenemedi"
                    textFormat: Text.PlainText
                    font: Style.titleMedium
                    color: Style.colors.onSurface
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: chat.threadError
                    textFormat: Text.PlainText
                    font: Style.bodyMedium
                    color: Style.colors.onSurfaceVariant
                }
                TonalButton {
                    objectName: "threadRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Tekrar dene"
                    onClicked: chat.reloadThread()
                }
            }

            Spinner {
                anchors.centerIn: parent
                visible: chat.threadError.length === 0 && !chat.loaded
                running: visible
            }

            MessageList {
                anchors.fill: parent
                visible: chat.threadError.length === 0 && chat.loaded && !chat.empty
                thread: chat
            }

            Text {
                objectName: "threadEmpty"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.centerIn: parent
                visible: chat.threadError.length === 0 && chat.loaded && chat.empty
                text: "Henüz mesaj yok. İlk mesajı sen yaz 👋"
                textFormat: Text.PlainText
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
        }

        MessageComposer {
            Layout.fillWidth: true
            thread: chat
        }
    }
}
