import QtQuick
import Zelvora.Ui

// A plain filled card that sizes to its content.
Rectangle {
    id: card
    default property alias content: inner.data
    property real padding: 16
    radius: 16
    color: Style.colors.surfaceContainerLow
    // A card that takes the keyboard focus shows it in the primary.
    border.width: activeFocus ? 2 : 1
    border.color: activeFocus ? Style.colors.primary : Style.alpha(Style.colors.outlineVariant, 0.6)
    implicitHeight: inner.childrenRect.height + 2 * padding
    Item {
        id: inner
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        height: childrenRect.height
    }
}
