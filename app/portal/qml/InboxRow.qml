import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Portal

// One message of the inbox: avatar, subject, sender and recipients, the
// rating chip, and the date with the unread dot.
AbstractButton {
    id: row
    property var message

    readonly property bool unread: !!message && message.unread === true
    hoverEnabled: true
    implicitHeight: content.height + 24
    Accessible.name: message ? message.title : ""
    Accessible.description: message ? message.senderLine + ", " + message.dateLabel : ""
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    FocusRing { radius: 19 }

    background: Rectangle {
        radius: 16
        color: row.hovered ? Style.colors.surfaceContainer : Style.colors.surfaceContainerLow
        border.width: 1
        border.color: Style.alpha(Style.colors.outlineVariant, 0.6)
    }
    contentItem: Item {
        Row {
            id: content
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 16

            Rectangle {
                id: avatar
                width: 40
                height: 40
                radius: 20
                color: row.unread ? Style.colors.primary : Style.colors.surfaceContainerHighest
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.centerIn: parent
                    text: row.message.initials
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.bold: true
                    color: row.unread ? Style.colors.onPrimary : Style.colors.onSurfaceVariant
                }
            }
            Column {
                id: texts
                width: content.width - avatar.width - trailing.width - 2 * content.spacing
                spacing: 4
                Text {
                    objectName: "inboxRowTitle"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: row.message.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.family: Style.titleSmall.family
                    font.pixelSize: Style.titleSmall.pixelSize
                    font.weight: row.unread ? 700 : 400
                    color: Style.colors.onSurface
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: row.message.senderLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    font: Style.bodySmall
                    color: Style.colors.onSurfaceVariant
                }
                Item {
                    visible: !!row.message.triage
                    width: 1
                    height: visible ? 2 : 0
                }
                OisTriageChip {
                    visible: !!row.message.triage
                    width: parent.width
                    height: visible ? implicitHeight : 0
                    triage: row.message.triage
                }
            }
            Column {
                id: trailing
                width: Math.max(dateText.implicitWidth, 10)
                spacing: 8
                Text {
                    id: dateText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.right: parent.right
                    text: row.message.dateLabel
                    textFormat: Text.PlainText
                    font.family: Style.labelSmall.family
                    font.pixelSize: Style.labelSmall.pixelSize
                    font.bold: row.unread
                    color: row.unread ? Style.colors.primary : Style.colors.onSurfaceVariant
                }
                Rectangle {
                    objectName: "unreadDot"
                    anchors.right: parent.right
                    visible: row.unread
                    width: 10
                    height: 10
                    radius: 5
                    color: Style.colors.primary
                }
            }
        }
    }
}
