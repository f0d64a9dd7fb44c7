import QtQuick
import Zelvora.Ui
import QtQuick.Shapes

// What the outlined fields draw around their input: the outline, the label
// (resting in the box while the field is empty, floating on the top edge
// once it holds a value or has focus, the outline leaving a gap behind
// it) and, below the box, the supporting line and a character counter.
// Used as the field's background, so its own size is the box.
Item {
    id: frame

    property string label
    property bool floated: false
    property bool focused: false
    property bool hovered: false
    property bool active: true
    property bool error: false
    property string supportingText
    property string counterText
    property real radius: 4
    // Where the resting label starts (after a leading icon).
    property real restingX: 16
    // Where the resting label's line starts; by default it is centred.
    property real restingY: -1

    implicitWidth: 120
    implicitHeight: 48

    readonly property color lineColor: !active ? Style.alpha(Style.colors.onSurface, 0.12)
                                     : error ? Style.colors.error
                                     : focused ? Style.colors.primary
                                     : hovered ? Style.colors.onSurface : Style.colors.outline
    readonly property real lineWidth: focused && active ? 2 : 1
    readonly property bool showsLabel: label.length > 0
    readonly property real labelScale: floated ? 0.75 : 1
    // The gap in the top edge behind the floating label.
    readonly property real gapStart: floated && showsLabel ? labelText.x - 4 : 0
    readonly property real gapWidth: floated && showsLabel ? labelText.implicitWidth * 0.75 + 8 : 0

    Shape {
        id: outline
        anchors.fill: parent
        antialiasing: true
        readonly property real o: frame.lineWidth / 2
        readonly property real r: Math.min(frame.radius, height / 2)
        ShapePath {
            strokeColor: frame.lineColor
            strokeWidth: frame.lineWidth
            fillColor: "transparent"
            startX: frame.gapWidth > 0 ? frame.gapStart + frame.gapWidth : outline.r + outline.o
            startY: outline.o
            PathLine { x: outline.width - outline.r - outline.o; y: outline.o }
            PathArc { x: outline.width - outline.o; y: outline.r + outline.o; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.width - outline.o; y: outline.height - outline.r - outline.o }
            PathArc { x: outline.width - outline.r - outline.o; y: outline.height - outline.o; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.r + outline.o; y: outline.height - outline.o }
            PathArc { x: outline.o; y: outline.height - outline.r - outline.o; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.o; y: outline.r + outline.o }
            PathArc { x: outline.r + outline.o; y: outline.o; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: frame.gapWidth > 0 ? frame.gapStart : outline.r + outline.o; y: outline.o }
        }
    }

    Text {
        id: labelText
        objectName: "fieldLabel"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: frame.showsLabel
        x: frame.floated ? 12 : frame.restingX
        y: frame.floated ? -height / 2 : frame.restingY >= 0 ? frame.restingY : (frame.height - height) / 2
        width: Math.min(implicitWidth, (frame.width - x - 12) / frame.labelScale)
        scale: frame.labelScale
        transformOrigin: Item.Left
        text: frame.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Style.bodyLarge
        color: !frame.active ? Style.alpha(Style.colors.onSurface, 0.38)
             : frame.error ? Style.colors.error
             : frame.focused ? Style.colors.primary : Style.colors.onSurfaceVariant
        Behavior on x { NumberAnimation { duration: Motion.duration(150); easing.type: Easing.OutCubic } }
        Behavior on y { NumberAnimation { duration: Motion.duration(150); easing.type: Easing.OutCubic } }
        Behavior on scale { NumberAnimation { duration: Motion.duration(150); easing.type: Easing.OutCubic } }
    }

    Text {
        objectName: "fieldSupport"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: text.length > 0
        x: 16
        y: frame.height + 4
        width: frame.width - 32 - (counter.visible ? counter.implicitWidth + 16 : 0)
        text: frame.supportingText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Style.bodySmall
        color: frame.error ? Style.colors.error : Style.colors.onSurfaceVariant
    }
    Text {
        id: counter
        objectName: "fieldCounter"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: text.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: frame.height + 4
        text: frame.counterText
        textFormat: Text.PlainText
        font: Style.bodySmall
        color: Style.colors.onSurfaceVariant
    }
}
