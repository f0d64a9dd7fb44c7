import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Motion

// The shell's clickable card: grows on hover, shrinks while pressed, lifts on
// a soft shadow while hovered. Only a card with an action can be pressed.
Item {
    id: card

    default property alias content: inner.data
    property var action: null
    property real insets: 16
    property color color: "transparent"
    property bool selected: false
    // What assistive technology announces for the card, and whether it is one
    // of a set of choices (then its selected state is announced too).
    property string accessibleName: ""
    // Further visible text a screen reader reads after the name.
    property string accessibleDescription: ""
    property bool accessibleSelectable: false
    readonly property bool interactive: typeof action === "function"
    readonly property bool hovered: hover.hovered
    readonly property bool pressed: interactive && tapArea.pressed
    readonly property int motionMs: Motion.duration(180)
    // The card's colour as drawn now, also mid-animation.
    readonly property alias surfaceColor: surface.color

    implicitWidth: inner.childrenRect.width + 2 * insets
    implicitHeight: inner.childrenRect.height + 2 * insets
    scale: pressed ? 0.98 : hovered ? 1.02 : 1.0
    Behavior on scale {
        NumberAnimation { duration: card.motionMs; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0] }
    }

    // Shadow colour at 0.1 under the card, 8 down, blurred 24, while hovered:
    // one analytic blur of the rounded box, no offscreen pass.
    BoxShadow {
        objectName: "hoverShadow"
        x: 0
        y: 8
        width: card.width
        height: card.height
        blur: 24
        radius: 20
        color: Style.colors.shadow
        visible: opacity > 0
        opacity: card.hovered ? 0.1 : 0
        Behavior on opacity { NumberAnimation { duration: card.motionMs; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0] } }
    }
    Rectangle {
        id: surface
        objectName: "cardSurface"
        anchors.fill: parent
        radius: 20
        color: card.color.a > 0 ? card.color : card.hovered ? Style.colors.surfaceContainer : Style.colors.surfaceContainerLow
        border.width: card.selected ? 2 : 1
        border.color: card.selected ? Style.colors.primary
                    : card.hovered ? Style.alpha(Style.colors.primary, 0.35) : Style.alpha(Style.colors.outlineVariant, 0.6)
        Behavior on color { ColorAnimation { duration: card.motionMs } }
        Behavior on border.color { ColorAnimation { duration: card.motionMs } }
    }
    AbstractButton {
        id: tapArea
        objectName: "cardTapArea"
        anchors.fill: parent
        enabled: card.interactive
        background: null
        Accessible.name: card.accessibleName
        Accessible.description: card.accessibleDescription
        Accessible.selectable: card.accessibleSelectable
        Accessible.selected: card.accessibleSelectable && card.selected
        onClicked: card.action.call(card)
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
    }
    InkRipple {
        objectName: "cardRipple"
        anchors.fill: parent
        clipRadius: 20
        clipped: false
        anchor: tapArea
        pressed: tapArea.pressed
        active: tapArea.pressed
        color: Style.alpha(Style.colors.onSurface, 0.1)
    }
    FocusRing { control: tapArea; radius: 23 }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: card.insets
    }
    HoverHandler { id: hover }
}
