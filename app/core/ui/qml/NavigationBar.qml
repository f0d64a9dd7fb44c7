import QtQuick
import Zelvora.Ui
import QtQuick.Controls

// A bottom navigation bar; only the selected entry shows its label.
Rectangle {
    id: bar

    property var entries: []
    property int currentIndex: 0
    signal selected(int index)

    implicitHeight: Style.navigationBar.height
    color: Style.navigationBar.color

    Row {
        anchors.fill: parent
        Repeater {
            model: bar.entries
            delegate: AbstractButton {
                id: entry
                objectName: "barEntry" + index
                required property var modelData
                required property int index
                readonly property bool current: index === bar.currentIndex
                width: bar.width / Math.max(1, bar.entries.length)
                height: bar.height
                onClicked: bar.selected(index)
                Accessible.name: modelData.label
                Accessible.selectable: true
                Accessible.selected: current
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                Rectangle {
                    id: pill
                    objectName: "barPill" + entry.index
                    width: 56
                    height: 30
                    radius: 15
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: entry.current ? 8 : 19
                    color: entry.current ? Style.navigationBar.indicatorColor : "transparent"
                    Behavior on y { NumberAnimation { duration: Motion.duration(200) } }
                    FocusRing { control: entry; anchors.fill: pill; radius: pill.radius + 3 }
                    Icon {
                        anchors.centerIn: parent
                        name: entry.modelData.icon
                        filled: entry.current
                        color: entry.current ? Style.colors.onPrimaryContainer : Style.colors.onSurfaceVariant
                        Badge {
                            objectName: "barBadge" + entry.index
                            count: entry.modelData.badge || 0
                            x: parent.width - 8
                            y: -4
                        }
                    }
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: entry.current
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: pill.bottom
                    anchors.topMargin: 4
                    text: entry.modelData.label
                    textFormat: Text.PlainText
                    font: Style.labelMedium
                    color: Style.colors.onSurface
                }
            }
        }
    }
}
