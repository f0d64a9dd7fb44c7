import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// A progress bar whose running stripe (no known amount yet) goes through
// Motion: with motion off nothing moves, and the whole track shows at low
// emphasis, since a piece standing still would read as that much done.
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
            anchors.fill: parent
            color: Style.alpha(bar.Material.accentColor, 0.4)
        }
    }
}
