import QtQuick
import Zelvora.Ui
import Zelvora.Motion

// The shell's clickable card: grows on hover, shrinks while pressed. Without
// an action it does not react.
Item {
    id: card

    default property alias content: inner.data
    property var action: null
    property real insets: 16
    property color color: "transparent"
    property bool selected: false
    readonly property bool interactive: typeof action === "function"
    readonly property bool hovered: interactive && hover.hovered
    readonly property bool pressed: interactive && tap.pressed
    readonly property int motionMs: Motion.duration(180)

    implicitWidth: inner.childrenRect.width + 2 * insets
    implicitHeight: inner.childrenRect.height + 2 * insets
    scale: pressed ? 0.98 : hovered ? 1.02 : 1.0
    Behavior on scale {
        NumberAnimation { duration: card.motionMs; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0] }
    }

    Rectangle {
        id: shadow
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: -8
        radius: 20
        color: Style.alpha(Style.colors.shadow, card.hovered ? 0.1 : 0)
        Behavior on color { ColorAnimation { duration: card.motionMs } }
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 20
        color: card.color.a > 0 ? card.color : card.hovered ? Style.colors.surfaceContainer : Style.colors.surfaceContainerLow
        border.width: card.selected ? 2 : 1
        border.color: card.selected ? Style.colors.primary
                    : card.hovered ? Style.alpha(Style.colors.primary, 0.35) : Style.alpha(Style.colors.outlineVariant, 0.6)
        Behavior on color { ColorAnimation { duration: card.motionMs } }
        Behavior on border.color { ColorAnimation { duration: card.motionMs } }
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: card.insets
    }
    HoverHandler { id: hover; enabled: card.interactive }
    TapHandler {
        id: tap
        enabled: card.interactive
        onTapped: card.action()
    }
}
