import QtQuick
import QtQuick.Controls.Material.impl

// The style's press ripple and hover layer, through Motion: the ripple grows
// and fades on a clock of its own, so with motion off a flat layer of the
// same colour stands while the control is active, at once.
Item {
    id: ink

    // The control whose press point the ripple grows from.
    property Item anchor: null
    property bool pressed: false
    // Hovered, focused or held: the layer shows.
    property bool active: false
    property color color: Style.alpha(Style.colors.onSurface, 0.1)
    property real clipRadius: 0
    // The wave stays inside the item (a list row); a card lets it reach its
    // rounded corners.
    property bool clipped: true

    Ripple {
        objectName: "inkRipple"
        anchors.fill: parent
        visible: !Motion.disabled
        clip: ink.clipped && visible
        clipRadius: ink.clipRadius
        anchor: ink.anchor
        pressed: ink.pressed && !Motion.disabled
        active: ink.active && !Motion.disabled
        color: ink.color
    }
    Rectangle {
        objectName: "inkLayer"
        anchors.fill: parent
        radius: ink.clipRadius
        visible: Motion.disabled && ink.active
        color: ink.color
    }
}
