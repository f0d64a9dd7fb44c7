import QtQuick
import Zelvora.Ui

// A filled card sized to its content, for the admin tabs and the bug-report page.
Rectangle {
    id: card
    default property alias content: inner.data
    property real padding: 16
    radius: 16
    color: Style.colors.surfaceContainerLow
    border.width: 1
    border.color: Style.alpha(Style.colors.outlineVariant, 0.6)
    implicitHeight: inner.childrenRect.height + 2 * padding
    Item {
        id: inner
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        height: childrenRect.height
    }
}
