import QtQuick
import Zelvora.Motion

// The real backdrop of one style at the size of its box. It stands still at
// its start phase and plays only while the pointer rests on it (and motion
// is on); leaving freezes it where it is.
Item {
    id: preview

    property int style: 0
    readonly property bool hovered: hover.hovered
    // For tests: whether its driver runs, and the phase shown.
    readonly property bool running: host.current ? host.current.running : false
    readonly property real phase: host.current ? host.current.t : 0

    BackdropHost {
        id: host
        anchors.fill: parent
        style: preview.style
        playing: preview.hovered
        fps: 60
    }
    HoverHandler { id: hover }
}
