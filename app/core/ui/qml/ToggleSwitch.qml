import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// The screens' on/off switch, drawn by the app so that it looks alike with
// every Qt it is built with (the style's switch changed shape between Qt
// versions) and under the software scene graph: a track and a round thumb,
// primary when on. The thumb moves through Motion, so with motion off it
// jumps.
Switch {
    id: control

    padding: 0
    spacing: 0
    implicitWidth: 48
    implicitHeight: 48
    hoverEnabled: true

    indicator: Item {
        id: frame
        objectName: "switchIndicator"
        implicitWidth: 40
        implicitHeight: 24
        x: control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        opacity: control.enabled ? 1 : 0.38

        // The shared focus ring's colour and width, around the track.
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: Style.colors.primary
            visible: control.visualFocus
        }
        Rectangle {
            objectName: "switchTrack"
            width: 36
            height: 14
            radius: 7
            anchors.centerIn: parent
            color: control.checked ? Style.alpha(Style.colors.primary, 0.5) : Style.alpha(Style.colors.onSurface, 0.38)
        }
        // Hover and press around the thumb.
        Rectangle {
            width: 40
            height: 40
            radius: 20
            x: thumb.x + thumb.width / 2 - width / 2
            y: thumb.y + thumb.height / 2 - height / 2
            color: control.checked ? Style.colors.primary : Style.colors.onSurface
            opacity: !control.enabled ? 0 : control.down ? 0.12 : control.hovered ? 0.08 : 0
        }
        Rectangle {
            id: thumb
            objectName: "switchThumb"
            width: 20
            height: 20
            radius: 10
            y: (parent.height - height) / 2
            x: control.checked ? parent.width - width : 0
            color: control.checked ? Style.colors.primary : Style.colors.surfaceContainerLowest
            border.width: control.checked ? 0 : 1
            border.color: Style.colors.outline
            Behavior on x {
                NumberAnimation { duration: Motion.duration(120); easing.type: Easing.OutCubic }
            }
        }
    }
    contentItem: Item {}
}
