import QtQuick
import QtQuick.Controls

// Two to five connected choices, at most one selected. The selection is the
// owner's: a click only reports the choice (activated), so a bound
// currentIndex keeps following its property; choosing the selected segment
// again does nothing.
Item {
    id: group

    property var options: [] // labels
    property var hints: [] // tool tips, by segment; empty for none
    property int currentIndex: 0
    signal activated(int index)

    readonly property int count: options ? options.length : 0
    readonly property real radius: height / 2

    implicitWidth: segments.implicitWidth
    implicitHeight: 40

    // Fills and dividers first: the outline is drawn over them.
    Row {
        id: segments
        height: parent.height
        Repeater {
            model: group.options
            delegate: AbstractButton {
                id: seg
                objectName: "segment" + index
                required property var modelData
                required property int index
                readonly property bool current: index === group.currentIndex
                readonly property bool first: index === 0
                readonly property bool last: index === group.count - 1
                height: group.height
                implicitWidth: Math.max(64, label.implicitWidth + 32)
                hoverEnabled: true
                onClicked: if (!current) group.activated(index)
                readonly property string hint: group.hints && index < group.hints.length ? group.hints[index] : ""
                // The theme's tooltip, not the style's shared one: it fades
                // through Motion.
                Tip {
                    objectName: "segmentHint"
                    visible: seg.hovered && seg.hint.length > 0
                    delay: 400
                    text: seg.hint
                }
                Accessible.name: modelData
                Accessible.selectable: true
                Accessible.selected: current
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { radius: (seg.first || seg.last) ? group.radius + 3 : 4 }

                // The ends keep the stadium's round outer side; the inner
                // sides are square, cut from a wider rounded box.
                background: Item {
                    clip: true
                    Rectangle {
                        x: seg.first ? 0 : -group.radius
                        width: parent.width + (seg.first ? 0 : group.radius) + (seg.last ? 0 : group.radius)
                        height: parent.height
                        radius: (seg.first || seg.last) ? group.radius : 0
                        color: seg.current ? Style.colors.secondaryContainer : "transparent"
                    }
                    // State layer for hover and press.
                    Rectangle {
                        x: seg.first ? 0 : -group.radius
                        width: parent.width + (seg.first ? 0 : group.radius) + (seg.last ? 0 : group.radius)
                        height: parent.height
                        radius: (seg.first || seg.last) ? group.radius : 0
                        color: seg.current ? Style.colors.onSecondaryContainer : Style.colors.onSurface
                        opacity: !seg.enabled ? 0 : seg.pressed ? 0.12 : seg.hovered ? 0.08 : 0
                    }
                    // The divider to the next segment.
                    Rectangle {
                        visible: !seg.last
                        x: parent.width - 1
                        width: 1
                        height: parent.height
                        color: Style.colors.outline
                        opacity: group.enabled ? 1 : 0.12
                    }
                }
                contentItem: Text {
                    id: label
                    text: seg.modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    font: Style.labelLarge
                    color: seg.current ? Style.colors.onSecondaryContainer : Style.colors.onSurface
                    opacity: seg.enabled ? 1 : 0.38
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: group.radius
        color: "transparent"
        border.width: 1
        border.color: Style.colors.outline
        opacity: group.enabled ? 1 : 0.12
    }
}
