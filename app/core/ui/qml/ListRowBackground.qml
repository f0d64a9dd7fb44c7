import QtQuick
import QtQuick.Controls.Material

// The background of a list row or a menu entry: the style's highlight and
// its ink, whose press and hover go through Motion (InkRipple). The colours
// are the control's: a background inherits its Material settings.
Rectangle {
    id: back

    // The row: the ripple grows from its press point.
    property Item control: null
    property bool pressed: false
    property bool highlighted: false
    // Hovered, focused or held: the ink shows.
    property bool lit: false

    implicitHeight: back.Material.delegateHeight
    color: highlighted ? back.Material.listHighlightColor : "transparent"

    InkRipple {
        anchors.fill: parent
        anchor: back.control
        pressed: back.pressed
        active: back.lit
        color: back.Material.rippleColor
    }
}
