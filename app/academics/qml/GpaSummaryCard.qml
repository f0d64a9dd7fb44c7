import QtQuick
import QtQuick.Shapes
import Zelvora.Ui
import Zelvora.Motion
import "GpaLevel.js" as GpaLevel

// The overall average: a ring filled to average / 4, the count line and the honour chip.
Card {
    id: card
    objectName: "gpaSummary"
    property var view
    readonly property color levelColor: GpaLevel.color(view.level, Style.colors)
    readonly property bool wide: width - 2 * padding >= 460
    padding: 20

    // The shown value follows the average over 900 ms (ease-out cubic).
    property real shown: view.hasAverage ? view.average : 0
    Behavior on shown {
        NumberAnimation {
            duration: Motion.duration(900)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0]
        }
    }

    Item {
        width: parent.width
        height: card.wide ? Math.max(140, texts.implicitHeight) : 140 + 20 + texts.implicitHeight

        Item {
            id: ring
            width: 140
            height: 140
            x: card.wide ? 0 : (parent.width - width) / 2
            Shape {
                anchors.fill: parent
                layer.enabled: true
                layer.samples: 4
                ShapePath {
                    strokeColor: Style.colors.surfaceContainerHighest
                    strokeWidth: 12
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc { centerX: 70; centerY: 70; radiusX: 64; radiusY: 64; startAngle: -90; sweepAngle: 360 }
                }
                ShapePath {
                    strokeColor: card.levelColor
                    strokeWidth: 12
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc {
                        centerX: 70; centerY: 70; radiusX: 64; radiusY: 64
                        startAngle: -90
                        sweepAngle: 360 * Math.max(0, Math.min(1, card.shown / 4))
                    }
                }
            }
            Text {
                objectName: "gpaValue"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.centerIn: parent
                text: card.view.hasAverage ? card.shown.toFixed(2).replace(".", ",") : "—"
                textFormat: Text.PlainText
                font.pixelSize: 30
                font.weight: Font.Bold
                color: Style.colors.onSurface
            }
        }
        Column {
            id: texts
            x: card.wide ? 140 + 28 : 0
            y: card.wide ? (parent.height - implicitHeight) / 2 : 160
            width: card.wide ? parent.width - 168 : parent.width
            spacing: 8
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                horizontalAlignment: card.wide ? Text.AlignLeft : Text.AlignHCenter
                text: "Genel ortalama (GNO)"
                font: Style.titleMedium
                color: Style.colors.onSurface
            }
            Text {
                objectName: "gpaCountLine"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                horizontalAlignment: card.wide ? Text.AlignLeft : Text.AlignHCenter
                wrapMode: Text.Wrap
                text: card.view.countLine
                textFormat: Text.PlainText
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
            Rectangle {
                objectName: "gpaHonour"
                visible: card.view.honour.length > 0
                x: card.wide ? 0 : (parent.width - width) / 2
                width: chipText.implicitWidth + 24
                height: chipText.implicitHeight + 10
                radius: height / 2
                color: Style.alpha(card.levelColor, 0.14)
                Text {
                    id: chipText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.centerIn: parent
                    text: card.view.honour
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    color: card.levelColor
                }
            }
        }
    }
}
