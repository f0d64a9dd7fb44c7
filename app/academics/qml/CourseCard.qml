import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// One course of the list: credit badge, name, subtitle and a chevron.
Card {
    id: card
    property var entry: ({})
    signal clicked()

    HoverHandler { id: cardHover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: card.clicked() }
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: entry.name || ""
    Accessible.description: entry.subtitle || ""
    Accessible.onPressAction: card.clicked()
    Keys.onSpacePressed: card.clicked()
    Keys.onReturnPressed: card.clicked()
    Keys.onEnterPressed: card.clicked()
    color: cardHover.hovered ? Style.colors.surfaceContainer : Style.colors.surfaceContainerLow

    Row {
        width: parent.width
        spacing: 12
        Rectangle {
            objectName: "courseBadge"
            property string tooltip: card.entry.tooltip || ""
            property string text: card.entry.badge || ""
            width: 40
            height: 40
            radius: 20
            color: Style.colors.secondaryContainer
            anchors.verticalCenter: parent.verticalCenter
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.centerIn: parent
                text: parent.text
                textFormat: Text.PlainText
                font: Style.labelLarge
                color: Style.colors.onSecondaryContainer
            }
            HoverHandler { id: badgeHover }
            Tip {
                visible: badgeHover.hovered
                text: card.entry.tooltip || ""
            }
        }
        Column {
            width: parent.width - 52 - 36
            anchors.verticalCenter: parent.verticalCenter
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: card.entry.name || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.titleSmall
                color: Style.colors.onSurface
            }
            Text {
                objectName: "courseSubtitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: card.entry.subtitle || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.bodySmall
                color: Style.colors.onSurfaceVariant
            }
        }
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevronRight"
            size: 24
            color: Style.colors.onSurfaceVariant
        }
    }
}
