import QtQuick
import Zelvora.Ui

// An elevated card of the console: the theme's card surface, sized to its content.
Item {
    id: card
    default property alias content: inner.data
    property real padding: 16
    implicitHeight: inner.childrenRect.height + 2 * padding

    Rectangle {
        // A soft drop below the card.
        anchors.fill: surface
        anchors.topMargin: 1
        anchors.bottomMargin: -1
        radius: surface.radius
        color: Style.alpha("#000000", Style.dark ? 0.30 : 0.08)
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: Style.card.radius > 0 ? Style.card.radius : 16
        color: Style.card.color
        border.width: Style.card.borderWidth
        border.color: Style.card.borderColor
    }
    Item {
        id: inner
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        height: childrenRect.height
    }
}
