import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Motion

// One conversation row: avatar, title, time, preview and unread badge.
ItemDelegate {
    FocusRing { anchors.margins: 1; radius: 12 }
    id: tile
    property string key
    property string kind: "room"
    property string conversationId
    property string title
    property string initials
    property string preview
    property string timeLabel
    property int unread: 0
    property bool online: false
    property bool selected: false

    objectName: "conversationTile:" + key
    Accessible.name: title
    Accessible.description: preview
    padding: 12
    leftPadding: 16
    rightPadding: 16
    highlighted: selected

    background: Rectangle {
        color: tile.selected ? Style.colors.secondaryContainer
                             : (tile.hovered ? Style.alpha(Style.colors.onSurface, 0.05) : "transparent")
        radius: 12
    }

    contentItem: Row {
        spacing: 12
        ConversationAvatar {
            anchors.verticalCenter: parent.verticalCenter
            size: 44
            kind: tile.kind
            conversationId: tile.conversationId
            initials: tile.initials
            online: tile.online
        }
        Column {
            width: parent.width - 44 - 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Row {
                width: parent.width
                spacing: 8
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width - (time.visible ? time.width + 8 : 0)
                    text: tile.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Style.titleSmall.family
                    font.pixelSize: Style.titleSmall.pixelSize > 0 ? Style.titleSmall.pixelSize : 14
                    font.weight: tile.unread > 0 ? 800 : 600
                    color: Style.colors.onSurface
                }
                Text {
                    id: time
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: tile.timeLabel.length > 0
                    text: tile.timeLabel
                    textFormat: Text.PlainText
                    font: Style.labelSmall
                    color: Style.colors.onSurfaceVariant
                }
            }
            Row {
                width: parent.width
                spacing: 8
                Text {
                    objectName: "tilePreview"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width - (tile.unread > 0 ? badge.width + 8 : 0)
                    text: tile.preview
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    font: Style.bodySmall
                    color: tile.unread > 0 ? Style.colors.onSurface : Style.colors.onSurfaceVariant
                }
                Rectangle {
                    id: badge
                    objectName: "unreadBadge"
                    property int shown: tile.unread > 0 ? tile.unread : shown
                    anchors.verticalCenter: parent.verticalCenter
                    height: 20
                    width: Math.max(20, count.implicitWidth + 12)
                    radius: 10
                    color: Style.colors.primary
                    scale: tile.unread > 0 ? 1 : 0
                    visible: scale > 0
                    Behavior on scale { NumberAnimation { duration: Motion.duration(200); easing.type: Easing.OutBack } }
                    Text {
                        id: count
                        objectName: "unreadCount"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        anchors.centerIn: parent
                        text: badge.shown
                        textFormat: Text.PlainText
                        font: Style.labelSmall
                        color: Style.colors.onPrimary
                    }
                }
            }
        }
    }
}
