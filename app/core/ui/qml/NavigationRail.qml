import QtQuick
import Zelvora.Ui
import QtQuick.Controls

// A vertical navigation rail. `entries` is a list of {label, icon, badge};
// collapsed, labels sit under the icons; extended, beside them.
Item {
    id: rail

    property var entries: []
    property int currentIndex: 0
    property bool extended: false
    property Component header: null
    property Component footer: null
    signal selected(int index)

    // Collapsed, the rail is as wide as its widest label needs.
    implicitWidth: extended ? 232 : Math.max(88, widestLabel + 24)
    readonly property real widestLabel: {
        var w = 0
        for (var i = 0; i < entries.length; ++i)
            w = Math.max(w, labelMetrics.advanceWidth(entries[i].label))
        return Math.ceil(w)
    }
    FontMetrics { id: labelMetrics; font: Style.rail.selectedLabelFont }

    // The entries stand near the top: the group sits at −0.85 on a scale from
    // −1 (top) to 1 (bottom) of the room the header and footer leave.
    readonly property real entryHeight: extended ? 56 : 64
    readonly property real groupOffset: {
        var used = 12 + headerLoader.height + 16 + entries.length * (entryHeight + column.spacing) + footerColumn.height + 32
        return Math.max(0, (flick.height - used) * (1 - 0.85) / 2)
    }

    Flickable {
        id: flick
        anchors.fill: parent
        // The footer is part of the content: on a short window the rail
        // scrolls far enough to show every entry above it.
        contentHeight: Math.max(height, footerColumn.y + footerColumn.height + 16)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: parent.width
            y: 12
            spacing: 4
            Loader {
                id: headerLoader
                sourceComponent: rail.header
                x: rail.extended ? 16 : (parent.width - width) / 2
            }
            Item { width: 1; height: 16 + rail.groupOffset }
            Repeater {
                model: rail.entries
                delegate: AbstractButton {
                    id: entry
                    objectName: "railEntry" + index
                    required property var modelData
                    required property int index
                    readonly property bool current: index === rail.currentIndex
                    width: rail.extended ? rail.width - 24 : rail.width - 16
                    x: rail.extended ? 12 : (rail.width - width) / 2
                    height: rail.entryHeight
                    hoverEnabled: true
                    onClicked: rail.selected(index)
                    Accessible.name: modelData.label
                    Accessible.selectable: true
                    Accessible.selected: current
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()

                    Rectangle {
                        id: indicator
                        objectName: "railPill" + entry.index
                        width: rail.extended ? entry.width : 56
                        height: rail.extended ? 48 : 32
                        radius: height / 2
                        x: rail.extended ? 0 : (entry.width - width) / 2
                        y: rail.extended ? 4 : 4
                        color: entry.current ? Style.rail.indicatorColor
                             : entry.hovered ? Style.alpha(Style.colors.onSurface, 0.08) : "transparent"
                        Behavior on color { ColorAnimation { duration: Motion.duration(200) } }
                        FocusRing { control: entry; anchors.fill: indicator; radius: indicator.radius + 3 }
                    }
                    Icon {
                        id: glyph
                        x: rail.extended ? 16 : (entry.width - width) / 2
                        y: indicator.y + (indicator.height - height) / 2
                        name: entry.modelData.icon
                        filled: entry.current
                        color: entry.current ? Style.rail.selectedIconColor : Style.rail.labelColor
                        Badge {
                            objectName: "railBadge" + entry.index
                            count: entry.modelData.badge || 0
                            x: parent.width - 8
                            y: -4
                        }
                    }
                    Text {
                        objectName: "railLabel" + entry.index
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        x: rail.extended ? glyph.x + glyph.width + 12 : (entry.width - width) / 2
                        y: rail.extended ? indicator.y + (indicator.height - height) / 2 : indicator.y + indicator.height + 4
                        text: entry.modelData.label
                        textFormat: Text.PlainText
                        font: entry.current ? Style.rail.selectedLabelFont : Style.rail.labelFont
                        color: entry.current ? Style.rail.selectedLabelColor : Style.rail.labelColor
                    }
                }
            }
        }
        Column {
            id: footerColumn
            width: parent.width
            // At the bottom of the rail, or below the last entry when the
            // window is too short for both.
            y: Math.max(column.y + column.implicitHeight + 24, flick.height - height - 16)
            Loader {
                sourceComponent: rail.footer
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }
}
