import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// A progress bar whose running stripe (no known amount yet) goes through
// Motion: with motion off a still stripe stands in the middle of the track.
ProgressBar {
    id: bar

    contentItem: Item {
        implicitHeight: 4
        ProgressBarImpl {
            anchors.fill: parent
            visible: !(bar.indeterminate && Motion.disabled)
            scale: bar.mirrored ? -1 : 1
            color: bar.Material.accentColor
            progress: bar.position
            indeterminate: bar.visible && bar.indeterminate && !Motion.disabled
        }
        Rectangle {
            objectName: "progressStill"
            visible: bar.indeterminate && Motion.disabled
            x: parent.width * 0.3
            width: parent.width * 0.4
            height: parent.height
            color: bar.Material.accentColor
        }
    }
}
