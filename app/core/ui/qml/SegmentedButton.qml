import QtQuick
import QtQuick.Controls

// Two to five connected choices, one selected.
Row {
    id: group

    property var options: [] // labels
    property int currentIndex: 0
    signal activated(int index)

    spacing: -1
    Repeater {
        model: group.options
        delegate: AbstractButton {
            id: seg
            objectName: "segment" + index
            required property var modelData
            required property int index
            readonly property bool current: index === group.currentIndex
            implicitHeight: 40
            implicitWidth: Math.max(64, label.implicitWidth + (current ? 48 : 32))
            onClicked: { group.currentIndex = index; group.activated(index) }
            background: Item {
                readonly property bool first: seg.index === 0
                readonly property bool last: seg.index === group.options.length - 1
                readonly property real radius: (first || last) ? 20 : 0
                // The end segments are rounded outside only: their rectangle
                // reaches past the inner edge, which the clip squares off.
                clip: first !== last
                Rectangle {
                    x: parent.last && !parent.first ? -parent.radius : 0
                    width: parent.width + (parent.first !== parent.last ? parent.radius : 0)
                    height: parent.height
                    radius: parent.radius
                    color: seg.current ? Style.colors.secondaryContainer : "transparent"
                    border.color: Style.colors.outline
                }
                // The line between two segments.
                Rectangle {
                    visible: seg.index > 0
                    width: 1
                    height: parent.height
                    color: Style.colors.outline
                }
            }
            contentItem: Row {
                spacing: 6
                leftPadding: 12
                Icon { visible: seg.current; name: "check"; size: 16; color: Style.colors.onSecondaryContainer; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    text: seg.modelData
                    textFormat: Text.PlainText
                    font: Style.labelLarge
                    color: seg.current ? Style.colors.onSecondaryContainer : Style.colors.onSurface
                }
            }
        }
    }
}
