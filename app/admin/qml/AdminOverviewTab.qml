import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Admin

// "Genel bakış": the portal flag, five statistics tiles and the users per department.
Item {
    id: tab

    AdminOverviewModel { id: vm; objectName: "overviewModel" }

    AdminAsyncSection {
        anchors.fill: parent
        section: vm
        builder: Component {
            AdminTabPage {
                id: page
                objectName: "overviewPage"
                readonly property var tiles: vm.value.tiles || []
                readonly property var departments: vm.value.departments || []

                OisForEveryoneSwitch { objectName: "oisSwitchCard" }
                Item { height: 20 }
                Flow {
                    id: tileFlow
                    objectName: "overviewTiles"
                    spacing: 12
                    readonly property real tileWidth: vm.tileWidth(width)
                    Repeater {
                        model: page.tiles.length
                        FadeSlideIn {
                            id: entrance
                            required property int index
                            readonly property var tile: page.tiles[index]
                            objectName: "overviewTile:" + tile.key
                            width: tileFlow.tileWidth
                            height: tileCard.implicitHeight
                            delay: index * 40
                            duration: 500
                            offset: Qt.point(0, 0.06)
                            AdminCard {
                                id: tileCard
                                width: entrance.width
                                IconTile {
                                    id: tileIcon
                                    icon: entrance.tile.icon
                                    tint: entrance.tile.color
                                    size: 36
                                }
                                Text {
                                    id: tileValue
                                    objectName: "tileValue"
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    anchors.top: tileIcon.bottom
                                    anchors.topMargin: 12
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: entrance.tile.value
                                    textFormat: Text.PlainText
                                    font.family: Style.headlineSmall.family
                                    font.pixelSize: 28
                                    font.weight: Font.DemiBold
                                    color: Style.colors.onSurface
                                }
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    anchors.top: tileValue.bottom
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: entrance.tile.label
                                    textFormat: Text.PlainText
                                    font: Style.bodySmall
                                    color: Style.colors.onSurfaceVariant
                                }
                            }
                        }
                    }
                }
                Item { height: 28; visible: page.departments.length > 0 }
                Text {
                    objectName: "departmentHeading"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: page.departments.length > 0
                    text: "Bölümlere göre kullanıcılar"
                    textFormat: Text.PlainText
                    font: Style.titleLarge
                    color: Style.colors.onSurface
                }
                Item { height: 12; visible: page.departments.length > 0 }
                AdminCard {
                    objectName: "departmentCard"
                    visible: page.departments.length > 0
                    padding: 16
                    Column {
                        width: parent.width
                        Repeater {
                            model: page.departments.length
                            Item {
                                id: bar
                                required property int index
                                readonly property var row: page.departments[index] || ({name: "", count: "", fraction: 0})
                                objectName: "departmentRow" + index
                                width: parent.width
                                height: Math.max(name.implicitHeight, 20) + 12
                                // Shown at once first; later changes move along the curve.
                                property real shown: row.fraction
                                property bool ready: false
                                Component.onCompleted: ready = true
                                Behavior on shown {
                                    enabled: bar.ready
                                    NumberAnimation {
                                        duration: Motion.duration(700)
                                        easing.type: Easing.BezierSpline
                                        easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0]
                                    }
                                }
                                Text {
                                    id: name
                                    objectName: "departmentName"
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    width: 220
                                    anchors.verticalCenter: parent.verticalCenter
                                    elide: Text.ElideRight
                                    text: bar.row.name
                                    textFormat: Text.PlainText
                                    font: Style.bodyMedium
                                    color: Style.colors.onSurface
                                }
                                Rectangle {
                                    id: track
                                    objectName: "departmentBar"
                                    readonly property real fraction: bar.shown
                                    anchors.left: name.right
                                    anchors.leftMargin: 12
                                    anchors.right: count.left
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    height: 10
                                    radius: 5
                                    color: Style.colors.surfaceContainerHighest
                                    Rectangle {
                                        width: Math.max(0, Math.min(1, bar.shown)) * parent.width
                                        height: parent.height
                                        radius: 5
                                        visible: width > 0
                                        color: Style.colors.primary
                                    }
                                }
                                Text {
                                    id: count
                                    objectName: "departmentCount"
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 48
                                    horizontalAlignment: Text.AlignRight
                                    text: bar.row.count
                                    textFormat: Text.PlainText
                                    font: Style.labelLarge
                                    color: Style.colors.onSurfaceVariant
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
