import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvora.Ui

// The theme's buttons, drawn from its colour roles: "filled" (primary with
// on-primary), "tonal" (secondary container with on-secondary-container),
// "outlined" and "text" (primary ink on the surface below). Pill-shaped,
// 40 high; an optional icon before the label; `busy` puts a small spinner
// in the icon's place, or in the label's when there is no icon.
// FilledButton, TonalButton, OutlinedButton and TextButton fix the kind.
Button {
    id: button

    // The shared ring for keyboard focus, as on every other control.
    FocusRing {}

    property string kind: "filled"
    property string iconName
    property bool busy: false
    // Filled: the error colour with on-error; the other kinds: error ink.
    property bool destructive: false
    // The spinner's name, for a screen's own tests.
    property string busyObjectName: "buttonBusy"

    // The container and the ink over it; a button placed on a coloured
    // container sets its ink to that container's on-colour.
    property color containerColor: {
        if (kind === "filled")
            return destructive ? Style.colors.error : Style.colors.primary
        if (kind === "tonal")
            return Style.colors.secondaryContainer
        return "transparent"
    }
    property color contentColor: {
        if (kind === "filled")
            return destructive ? Style.colors.onError : Style.colors.onPrimary
        if (kind === "tonal")
            return Style.colors.onSecondaryContainer
        return destructive ? Style.colors.error : Style.colors.primary
    }

    readonly property bool hasContainer: kind === "filled" || kind === "tonal"
    readonly property color ink: enabled ? contentColor : Style.alpha(Style.colors.onSurface, 0.38)
    readonly property bool showsIcon: busy || iconName.length > 0
    readonly property bool showsLabel: text.length > 0 && !(busy && iconName.length === 0)

    // The label draws in the theme's label style; the control's own font
    // (the style's upper-case button font) only loses its capitals.
    font.capitalization: Font.MixedCase
    hoverEnabled: true
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: kind === "text" ? 12 : (showsIcon ? 16 : 24)
    rightPadding: kind === "text" ? (showsIcon ? 16 : 12) : 24
    implicitHeight: 40
    implicitWidth: Math.max(kind === "text" ? 48 : 64, implicitContentWidth + leftPadding + rightPadding)

    // The label's natural width, measured outside the content so that the
    // content's width never depends on itself; the label elides only what
    // the button cannot give it.
    TextMetrics {
        id: labelMetrics
        font: Style.labelLarge
        text: button.text
    }
    readonly property real labelWidth: Math.ceil(labelMetrics.advanceWidth) + 1
    readonly property real iconRoom: showsIcon ? (showsLabel ? 26 : 18) : 0

    contentItem: Item {
        implicitWidth: button.iconRoom + (button.showsLabel ? button.labelWidth : 0)
        implicitHeight: 20
        Row {
            anchors.centerIn: parent
            spacing: 8
            Item {
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                visible: button.showsIcon
                Icon {
                    anchors.centerIn: parent
                    visible: !button.busy
                    name: button.iconName.length > 0 ? button.iconName : "info"
                    size: 18
                    color: button.ink
                }
                Spinner {
                    objectName: button.busyObjectName
                    anchors.fill: parent
                    padding: 0
                    visible: button.busy
                    running: visible
                    Material.accent: button.ink
                }
            }
            Text {
                objectName: "buttonLabel"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.verticalCenter: parent.verticalCenter
                visible: button.showsLabel
                width: Math.min(button.labelWidth, Math.max(0, button.availableWidth - button.iconRoom))
                text: button.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                font: Style.labelLarge
                color: button.ink
            }
        }
    }

    background: Rectangle {
        objectName: "buttonContainer"
        implicitHeight: 40
        radius: height / 2
        color: !button.hasContainer ? "transparent"
             : button.enabled ? button.containerColor : Style.alpha(Style.colors.onSurface, 0.12)
        border.width: button.kind === "outlined" ? 1 : 0
        border.color: button.enabled ? Style.colors.outline : Style.alpha(Style.colors.onSurface, 0.12)

        // State layer: hover, keyboard focus and press.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.contentColor
            opacity: !button.enabled ? 0
                   : button.down ? 0.12
                   : button.visualFocus ? 0.12
                   : button.hovered ? 0.08 : 0
        }
    }
}
