import QtQuick
import QtQuick.Templates as T

// The keyboard focus of a control: a ring in the theme's primary just
// outside it, shown for focus that came from the keyboard only.
Rectangle {
    id: ring
    objectName: "focusRing"

    property Item control: parent
    // Stock controls tell focus from the keyboard apart (a click or the
    // window's activation gives focus for another reason); other items have
    // only their active focus. The cast goes to the template: a style's own
    // Control is a type of its own, which no button is.
    readonly property T.Control stock: control as T.Control
    readonly property bool shown: control !== null && (stock !== null ? stock.visualFocus : control.activeFocus)

    anchors.fill: control
    anchors.margins: -3
    radius: control ? Math.min(control.width, control.height) / 2 + 3 : 0
    color: "transparent"
    border.width: 2
    border.color: Style.colors.primary
    visible: shown
    z: 10
}
