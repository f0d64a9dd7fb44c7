import QtQuick
import Zelvora.Ui
import QtQuick.Controls

// A round icon button with an optional tooltip (shown after 400 ms).
AbstractButton {
    id: button

    property string iconName: "info"
    property color iconColor: Style.colors.onSurfaceVariant
    property real iconSize: 24
    property string tooltip

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    // An icon has no text: its tool tip is what a screen reader says.
    Accessible.name: text.length > 0 ? text : tooltip
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: width / 2
        color: button.pressed ? Style.alpha(Style.colors.onSurface, 0.12)
             : button.hovered ? Style.alpha(Style.colors.onSurface, 0.08) : "transparent"
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: button.iconName
            color: button.iconColor
            size: button.iconSize
        }
    }
    FocusRing {}
    Tip {
        objectName: "tip"
        visible: button.hovered && button.tooltip.length > 0
        text: button.tooltip
    }
}
