import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// A round icon button with one of the AI icons and an optional tooltip.
AbstractButton {
    id: button

    property string iconName: "robot"
    property color iconColor: Style.colors.onSurfaceVariant
    property real iconSize: 22
    property string tooltip
    property bool filledStyle: false

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    opacity: enabled ? 1 : 0.5
    Accessible.name: text.length > 0 ? text : tooltip
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    FocusRing {}

    background: Rectangle {
        radius: width / 2
        color: button.filledStyle ? (button.enabled ? Style.colors.primary : Style.alpha(Style.colors.onSurface, 0.12))
             : button.pressed ? Style.alpha(Style.colors.onSurface, 0.12)
             : button.hovered ? Style.alpha(Style.colors.onSurface, 0.08) : "transparent"
    }
    contentItem: Item {
        AiIcon {
            anchors.centerIn: parent
            name: button.iconName
            color: button.filledStyle ? Style.colors.onPrimary : button.iconColor
            size: button.iconSize
        }
    }
    Tip {
        visible: button.hovered && button.tooltip.length > 0
        text: button.tooltip
    }
}
