import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui

// One message: the user's on the right in the primary colour, the
// assistant's on the left after its avatar, with a copy button.
Item {
    id: bubble

    property bool isUser: true
    property string content
    signal copyRequested()

    readonly property real maxBubble: Math.min(640, width * 0.82)
    implicitHeight: row.implicitHeight

    RowLayout {
        id: row
        spacing: 8
        layoutDirection: bubble.isUser ? Qt.RightToLeft : Qt.LeftToRight
        anchors.left: bubble.isUser ? undefined : parent.left
        anchors.right: bubble.isUser ? parent.right : undefined

        AiAvatar {
            visible: !bubble.isUser
            Layout.alignment: Qt.AlignTop
        }
        Item {
            id: box
            implicitWidth: Math.min(bubble.maxBubble, textItem.implicitWidth + 28)
            implicitHeight: textItem.implicitHeight + 20
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: implicitHeight
            readonly property color fill: bubble.isUser ? Style.colors.primary : Style.colors.surfaceContainerHigh
            // Radius 18 everywhere but the bottom corner on the speaker's side (6).
            Rectangle { anchors.fill: parent; radius: 18; color: box.fill }
            Rectangle {
                width: 18; height: 18
                anchors.bottom: parent.bottom
                anchors.left: bubble.isUser ? undefined : parent.left
                anchors.right: bubble.isUser ? parent.right : undefined
                color: box.fill
                radius: 6
            }
            TextEdit {
                id: textItem
                objectName: bubble.isUser ? "chatUserText" : "chatAnswerText"
                // Selectable text, read as text rather than as a field.
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                x: 14
                y: 10
                width: Math.min(bubble.maxBubble - 28, implicitWidthProbe.implicitWidth + 1)
                text: bubble.content
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: Style.bodyLarge
                color: bubble.isUser ? Style.colors.onPrimary : Style.colors.onSurface
                selectionColor: Style.alpha(Style.colors.primary, 0.35)
                TextLineHeight { document: textItem.textDocument; lineHeight: 1.45 }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                // Measures the unwrapped width so short messages get short bubbles.
                id: implicitWidthProbe
                visible: false
                text: bubble.content
                textFormat: Text.PlainText
                font: Style.bodyLarge
            }
        }
        AiIconButton {
            objectName: "chatCopy"
            visible: !bubble.isUser
            Layout.alignment: Qt.AlignBottom
            implicitWidth: 32
            implicitHeight: 32
            iconName: "copy"
            iconSize: 16
            tooltip: "Kopyala"
            onClicked: bubble.copyRequested()
        }
    }
}
