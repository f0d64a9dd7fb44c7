import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Shapes

// The busy indicator: the style's turning arc while motion is on; with
// motion off a still arc, shown and hidden at once.
BusyIndicator {
    id: spinner

    contentItem: Item {
        id: face
        implicitWidth: 48
        implicitHeight: 48
        opacity: spinner.running ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.duration(250) } }

        BusyIndicatorImpl {
            anchors.fill: parent
            visible: !Motion.disabled
            running: spinner.running && !Motion.disabled
            color: spinner.Material.accentColor
        }
        // Three quarters of a ring, as the turning arc looks at its widest.
        Shape {
            id: still
            objectName: "spinnerStill"
            anchors.fill: parent
            visible: Motion.disabled
            antialiasing: true
            readonly property real stroke: Math.max(2, Math.min(width, height) / 12)
            ShapePath {
                strokeColor: spinner.Material.accentColor
                strokeWidth: still.stroke
                fillColor: "transparent"
                capStyle: ShapePath.FlatCap
                PathAngleArc {
                    centerX: face.width / 2
                    centerY: face.height / 2
                    radiusX: (Math.min(face.width, face.height) - still.stroke) / 2
                    radiusY: radiusX
                    startAngle: -90
                    sweepAngle: 270
                }
            }
        }
    }
}
