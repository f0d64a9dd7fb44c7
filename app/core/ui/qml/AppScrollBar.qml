import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// The screens' scroll bar, in the style's colours: it shows while the view
// moves and goes a while after it stops. Its fades go through Motion, so
// with motion off it appears and goes at once.
T.ScrollBar {
    id: bar

    // How much of the bar is drawn now: 1 while it shows, 0 once it has gone.
    property real shown: 0
    readonly property bool wanted: policy === T.ScrollBar.AlwaysOn || (active && size < 1.0)

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: interactive ? 1 : 2
    visible: policy !== T.ScrollBar.AlwaysOff
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height

    onWantedChanged: {
        if (wanted) {
            linger.stop()
            shown = 1
        } else {
            linger.restart()
        }
    }
    Component.onCompleted: if (wanted) shown = 1
    Behavior on shown {
        NumberAnimation { duration: Motion.duration(250) }
    }
    // A wait, not a motion: the bar stays this long after the view stops.
    Timer {
        id: linger
        interval: 2450
        onTriggered: bar.shown = 0
    }

    contentItem: Rectangle {
        objectName: "scrollThumb"
        implicitWidth: bar.interactive ? 13 : 4
        implicitHeight: bar.interactive ? 13 : 4
        color: bar.pressed ? bar.Material.scrollBarPressedColor
             : bar.interactive && bar.hovered ? bar.Material.scrollBarHoveredColor
             : bar.Material.scrollBarColor
        opacity: bar.shown
    }
    background: Rectangle {
        implicitWidth: bar.interactive ? 16 : 4
        implicitHeight: bar.interactive ? 16 : 4
        color: Style.alpha(Style.colors.shadow, 0.055)
        opacity: bar.shown
        visible: bar.interactive
    }
}
