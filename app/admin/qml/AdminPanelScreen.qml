import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvora.Ui
import Zelvora.Admin

// "Yönetim paneli": a page over the shell with eight tabs. Only the shown
// tab's page exists: switching or swiping away discards it, and coming back
// builds it anew, which loads its data again. Rights are the server's business.
Rectangle {
    id: screen
    objectName: "adminPanel"
    color: Style.colors.surface

    readonly property var tabs: AdminRules.tabs()
    // The tab pages, in the order of the tabs.
    readonly property list<Component> tabPages: [
        Component { AdminOverviewTab {} },
        Component { AdminUsersTab {} },
        Component { PasswordRequestsTab {} },
        Component { AdminAnnouncementsTab {} },
        Component { AdminBugReportsTab {} },
        Component { MessageReportsTab {} },
        Component { ReleasesTab {} },
        Component { AuditLogTab {} }
    ]
    property alias currentIndex: tabBar.currentIndex
    readonly property Item currentPage: {
        var loader = body.itemAt(body.currentIndex) as Loader
        return loader ? loader.item as Item : null
    }

    Item {
        id: titleBar
        width: parent.width
        height: 56
        IconButton {
            id: back
            objectName: "adminBack"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "back"
            tooltip: "Geri"
            onClicked: Navigator.pop()
        }
        Text {
            objectName: "adminTitle"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "Yönetim paneli"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Style.appBar.titleFont
            color: Style.appBar.titleColor
        }
    }

    TabBar {
        id: tabBar
        objectName: "adminTabBar"
        anchors.top: titleBar.bottom
        width: parent.width

        // The selected tab stays in view, with a little of its neighbours,
        // also when the window narrows or widens (the bar's list only
        // scrolls to a tab when the selection changes).
        function keepCurrentInView() {
            var list = tabBar.contentItem as ListView
            if (!list || list.width <= 0 || tabBar.currentIndex < 0)
                return
            // The list lays out only the tabs near its view: it places the
            // selected one first, then leaves a little of its neighbours.
            list.positionViewAtIndex(tabBar.currentIndex, ListView.Contain)
            var tab = tabBar.itemAt(tabBar.currentIndex)
            if (!tab)
                return
            var lowest = list.originX
            var highest = list.originX + Math.max(0, list.contentWidth - list.width)
            var margin = Math.min(48, Math.max(0, (list.width - tab.width) / 2))
            var x = list.contentX
            if (tab.x - margin < x)
                x = tab.x - margin
            else if (tab.x + tab.width + margin > x + list.width)
                x = tab.x + tab.width + margin - list.width
            list.contentX = Math.max(lowest, Math.min(highest, x))
        }
        onWidthChanged: Qt.callLater(keepCurrentInView)
        Component.onCompleted: Qt.callLater(keepCurrentInView)
        // Tabs keep their own widths, packed to the start; the bar scrolls
        // sideways when the window is narrow.
        Material.background: Style.colors.surface
        // The style's list, without its snapping (a snap to the nearest tab
        // would undo the scroll that keeps the selected one in view) and
        // without its underline: the selected tab draws its own.
        contentItem: ListView {
            model: tabBar.contentModel
            currentIndex: tabBar.currentIndex
            spacing: tabBar.spacing
            orientation: ListView.Horizontal
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.AutoFlickIfNeeded
            snapMode: ListView.NoSnap
            highlightMoveDuration: Motion.duration(250)
            highlightRangeMode: ListView.ApplyRange
            preferredHighlightBegin: 48
            preferredHighlightEnd: width - 48
        }
        background: Rectangle {
            color: Style.colors.surface
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Style.colors.outlineVariant
            }
        }
        Repeater {
            model: screen.tabs
            TabButton {
                id: tabButton
                required property var modelData
                required property int index
                objectName: "adminTab" + index
                width: implicitWidth
                text: modelData.label
                font.capitalization: Font.MixedCase
                leftPadding: 16
                rightPadding: 16
                background: InkRipple {
                    implicitHeight: tabButton.Material.touchTarget
                    anchor: tabButton
                    pressed: tabButton.pressed
                    active: tabButton.enabled && (tabButton.down || tabButton.visualFocus || tabButton.hovered)
                    color: tabButton.Material.rippleColor
                }
                readonly property color tint: tabBar.currentIndex === index ? Style.colors.primary
                                                                           : Style.colors.onSurfaceVariant
                // The selected tab's underline.
                Rectangle {
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    height: 3
                    radius: 1.5
                    visible: tabBar.currentIndex === tabButton.index
                    color: Style.colors.primary
                }
                contentItem: Row {
                    spacing: 8
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: tabButton.modelData.icon
                        size: 20
                        color: tabButton.tint
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        anchors.verticalCenter: parent.verticalCenter
                        text: tabButton.text
                        textFormat: Text.PlainText
                        font: Style.labelLarge
                        color: tabButton.tint
                    }
                }
            }
        }
    }

    SwipeView {
        id: body
        objectName: "adminBody"
        anchors.top: tabBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        currentIndex: tabBar.currentIndex
        onCurrentIndexChanged: tabBar.currentIndex = currentIndex
        // The style slides to the chosen page on a clock of its own.
        Binding {
            target: body.contentItem
            property: "highlightMoveDuration"
            value: Motion.duration(250)
        }

        Repeater {
            model: screen.tabs
            Loader {
                id: tabLoader
                required property var modelData
                required property int index
                objectName: "adminTabPage" + index
                // Only the shown tab lives.
                active: SwipeView.isCurrentItem
                sourceComponent: active ? screen.tabPages[index] : null
            }
        }
    }
}
