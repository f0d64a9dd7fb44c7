import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The screens' check box, drawn by the app: a rounded square, filled in
// primary with a tick when checked, and the style's round ink around it.
// Its changes go through Motion, so with motion off they are at once (the
// style's box animates on fixed clocks).
CheckBox {
    id: box

    indicator: Item {
        objectName: "tickBoxIndicator"
        implicitWidth: 18
        implicitHeight: 18
        x: box.text ? (box.mirrored ? box.width - width - box.rightPadding : box.leftPadding)
                    : box.leftPadding + (box.availableWidth - width) / 2
        y: box.topPadding + (box.availableHeight - height) / 2

        InkRipple {
            anchors.centerIn: parent
            width: 28
            height: 28
            z: -1
            clipRadius: 14
            clipped: false
            anchor: box
            pressed: box.pressed
            active: box.enabled && (box.down || box.visualFocus || box.hovered)
            color: box.checked ? box.Material.highlightedRippleColor : box.Material.rippleColor
        }
        Rectangle {
            objectName: "tickBoxFrame"
            anchors.fill: parent
            radius: 2
            readonly property color ink: box.enabled ? Style.colors.primary : Style.alpha(Style.colors.onSurface, 0.38)
            color: box.checked ? ink : "transparent"
            border.width: box.checked ? 0 : 2
            border.color: box.enabled ? Style.colors.onSurfaceVariant : Style.alpha(Style.colors.onSurface, 0.38)
            Behavior on color { ColorAnimation { duration: Motion.duration(100) } }
        }
        Icon {
            objectName: "tickBoxTick"
            anchors.centerIn: parent
            name: "tick"
            size: 20
            color: Style.colors.onPrimary
            opacity: box.checked ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.duration(100) } }
        }
    }
}
