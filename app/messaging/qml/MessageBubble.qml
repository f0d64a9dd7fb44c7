import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Messaging

// One message; right click or long press opens its menu.
Item {
    id: root
    property ChatThread thread
    property var messageId
    property string body
    property string time
    property bool own: false
    property bool inRoom: false
    property bool showName: false
    property bool showAvatar: false
    property bool continuation: false
    property string senderName
    property string senderInitials: "?"
    property bool senderKnown: false
    property var senderBadges: []
    property bool senderIsAdmin: false

    // "Şikayet et" from the menu; the list asks for the reason.
    signal reportRequested()

    readonly property bool nameLine: showName && !own
    readonly property real side: inRoom && !own ? 32 + 8 : 0

    implicitHeight: bubble.height + (continuation ? 2 : 8)

    // The menu is built when it opens and goes when it closes: a menu per
    // row would cost every row of a long thread a popup.
    function openMenu(x, y) {
        var menu = menuComponent.createObject(root) as Menu
        menu.closed.connect(menu.destroy)
        menu.popup(root, x, y)
    }

    Item {
        visible: root.inRoom && !root.own
        x: 12
        y: root.height - 32
        width: 32
        height: 32
        InitialsAvatar {
            visible: root.showAvatar
            size: 32
            text: root.senderInitials
        }
    }

    Rectangle {
        id: bubble
        objectName: "messageBubble"
        readonly property real maxWidth: Math.min(520, root.width - 24 - root.side - 48)
        readonly property real bodyWidth: Math.min(bodyText.implicitWidth, maxWidth - 24)
        width: Math.max(fitsInline ? bodyWidth + 8 + timeText.implicitWidth : Math.max(bodyWidth, timeText.implicitWidth),
                        nameRow.visible ? nameRow.implicitWidth : 0) + 24
        readonly property bool fitsInline: bodyText.implicitWidth + timeText.implicitWidth + 8 <= maxWidth - 24
        height: content.implicitHeight + 16
        y: root.continuation ? 2 : 8
        x: root.own ? root.width - width - 12 : 12 + root.side
        radius: 16
        color: root.own ? Style.colors.primary : Style.colors.surfaceContainerHigh
        // The corner on the sender's side, less rounded.
        Rectangle {
            width: 16
            height: 16
            radius: 4
            color: parent.color
            anchors.bottom: parent.bottom
            x: root.own ? parent.width - width : 0
        }

        // Plain items with bound heights, not positioners: the list needs a
        // row's height when it builds the row, not a frame later.
        Item {
            id: content
            x: 12
            y: 8
            width: bubble.width - 24
            implicitHeight: body.y + body.height
            Item {
                id: nameRow
                visible: root.nameLine
                width: parent.width
                height: visible ? Math.max(senderName.implicitHeight, badges.height) : 0
                implicitWidth: senderName.implicitWidth + (badges.visible ? 6 + badges.width : 0)
                Text {
                    id: senderName
                    objectName: "senderName"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.senderName
                    textFormat: Text.PlainText
                    font.family: Style.labelMedium.family
                    font.pixelSize: Style.labelMedium.pixelSize > 0 ? Style.labelMedium.pixelSize : 12
                    font.bold: true
                    color: Style.colors.primary
                }
                PeerBadges {
                    id: badges
                    objectName: "senderBadges"
                    x: senderName.implicitWidth + 6
                    anchors.verticalCenter: parent.verticalCenter
                    badges: root.senderKnown ? root.senderBadges : []
                    isAdmin: root.senderKnown && root.senderIsAdmin
                }
            }
            Item {
                id: body
                y: nameRow.visible ? nameRow.height + 2 : 0
                width: parent.width
                height: bubble.fitsInline ? Math.max(bodyText.height, timeText.height)
                                          : bodyText.height + timeText.height
                TextEdit {
                    id: bodyText
                    objectName: "messageBody"
                    // Selectable text, read as text rather than as a field.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: bubble.fitsInline ? implicitWidth : bubble.bodyWidth
                    text: root.body
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font: Style.bodyMedium
                    color: root.own ? Style.colors.onPrimary : Style.colors.onSurface
                    selectionColor: Style.alpha(Style.colors.tertiary, 0.5)
                }
                Text {
                    id: timeText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    text: root.time
                    textFormat: Text.PlainText
                    font: Style.labelSmall
                    color: root.own ? Style.alpha(Style.colors.onPrimary, 0.7) : Style.colors.onSurfaceVariant
                }
            }
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: function (point) { root.openMenu(point.position.x + bubble.x, point.position.y + bubble.y) }
        }
        TapHandler {
            acceptedDevices: PointerDevice.TouchScreen
            onLongPressed: root.openMenu(point.position.x + bubble.x, point.position.y + bubble.y)
        }
    }

    Component {
        id: menuComponent
        AppMenu {
            objectName: "messageMenu"
            AppMenuItem {
                objectName: "menuCopy"
                text: "Kopyala"
                font.capitalization: Font.MixedCase
                onTriggered: {
                    root.thread.copy(root.messageId)
                    SnackBar.show("Mesaj kopyalandı.", 4000)
                }
            }
            AppMenuItem {
                objectName: "menuReport"
                visible: !root.own
                height: visible ? implicitHeight : 0
                text: "Şikayet et"
                font.capitalization: Font.MixedCase
                onTriggered: root.reportRequested()
            }
        }
    }
}
