import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Scopes
import Zelvora.Shell

// The one top-level screen: a rail on wide windows, a bottom bar on narrow
// ones, the animated backdrop behind a translucent panel with the section.
Item {
    id: shell
    objectName: "navShell"

    property var coreStatus: ({ ok: false, text: "" })
    property int current: 0 // Section, home at creation
    property bool settingsPageOpen: false

    // What the scopes say; missing scopes read as signed out and empty.
    readonly property bool signedIn: SessionScope.signedIn === true
    readonly property bool oisVisible: Shell.oisFeaturesVisible(SessionScope.oisForEveryone === true,
                                                                SessionScope.profileLoaded === true,
                                                                SessionScope.isAdmin === true)
    readonly property int unread: ChatScope.totalUnread || 0
    readonly property bool everywhere: SettingsScope.backdropEverywhere === undefined ? true : SettingsScope.backdropEverywhere
    readonly property int backdropStyle: SettingsScope.backdrop || 0

    readonly property bool wide: Shell.wide(width)
    readonly property bool extended: Shell.extendedRail(width)
    readonly property int shown: Shell.shown(current, wide)

    function select(section) { current = section }
    function openSettingsPage() { settingsPageOpen = true }

    function withBadges(list) {
        return list.map(function (e) {
            return { section: e.section, label: e.label, icon: e.icon, badge: e.section === 4 ? shell.unread : 0 }
        })
    }

    BackdropHost {
        id: backdrop
        objectName: "backdrop"
        anchors.fill: parent
        style: shell.backdropStyle
        playing: Shell.backdropPlays(shell.shown, shell.everywhere)
        fps: Shell.backdropFps(shell.shown)

        NavigationRail {
            id: rail
            objectName: "rail"
            visible: shell.wide
            width: visible ? implicitWidth : 0
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            extended: shell.extended
            entries: shell.withBadges(Shell.railEntries())
            currentIndex: shell.current
            onSelected: function (index) { shell.select(index) }
            header: Component { BrandHeader { extended: shell.extended } }
            footer: Component {
                Column {
                    spacing: 16
                    AccountButton {
                        objectName: "railAccount"
                        anchors.horizontalCenter: parent.horizontalCenter
                        extended: shell.extended
                        signedIn: shell.signedIn
                        displayName: SessionScope.displayName || ""
                        username: SessionScope.username || ""
                        initials: SessionScope.profileLoaded ? SessionScope.initials : ""
                        badges: SessionScope.badges
                        isAdmin: SessionScope.isAdmin
                        onAccountPressed: shell.select(6)
                        onSignInRequested: Navigator.push("Zelvora/Account/SignInScreen.qml")
                    }
                    CoreStatusChip {
                        anchors.horizontalCenter: parent.horizontalCenter
                        status: shell.coreStatus
                        extended: shell.extended
                    }
                }
            }
        }

        Rectangle {
            id: topBar
            objectName: "topBar"
            visible: !shell.wide
            height: visible ? 56 : 0
            anchors.left: parent.left
            anchors.right: parent.right
            color: Style.colors.surface
            Text {
                id: topTitle
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                text: Shell.label(shell.shown)
                textFormat: Text.PlainText
                font: Style.titleLarge
                color: Style.colors.onSurface
                Behavior on text {
                    SequentialAnimation {
                        NumberAnimation { target: topTitle; property: "opacity"; to: 0; duration: Motion.duration(110) }
                        PropertyAction {}
                        NumberAnimation { target: topTitle; property: "opacity"; to: 1; duration: Motion.duration(110) }
                    }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                AccountButton {
                    signedIn: shell.signedIn
                    displayName: SessionScope.displayName || ""
                    initials: SessionScope.profileLoaded ? SessionScope.initials : ""
                    onAccountPressed: shell.openSettingsPage()
                    onSignInRequested: Navigator.push("Zelvora/Account/SignInScreen.qml")
                }
                IconButton {
                    objectName: "settingsButton"
                    iconName: "settings"
                    tooltip: "Ayarlar"
                    onClicked: shell.openSettingsPage()
                }
            }
        }

        Rectangle {
            id: panel
            objectName: "panel"
            anchors.left: rail.right
            anchors.right: parent.right
            anchors.top: topBar.bottom
            anchors.bottom: bar.top
            anchors.topMargin: shell.wide ? 8 : 0
            anchors.rightMargin: shell.wide ? 8 : 0
            anchors.bottomMargin: shell.wide ? 8 : 0
            radius: shell.wide ? 28 : 0
            clip: true
            border.width: shell.wide ? 1 : 0
            border.color: Style.alpha(Style.colors.outlineVariant, 0.5)
            property real fill: Shell.panelOpacity(shell.shown, shell.everywhere)
            Behavior on fill { NumberAnimation { duration: Motion.duration(400) } }
            color: Style.alpha(Style.colors.surface, fill)

            SectionSwitcher {
                id: switcher
                anchors.fill: parent
                section: shell.shown
                oisVisible: shell.oisVisible
                host: shell
            }
        }

        NavigationBar {
            id: bar
            objectName: "bar"
            visible: !shell.wide
            height: visible ? implicitHeight : 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            entries: shell.withBadges(Shell.barEntries())
            currentIndex: shell.shown
            onSelected: function (index) { shell.select(index) }
        }
    }

    // The settings section as a page of its own (narrow layout).
    Rectangle {
        id: settingsPage
        objectName: "settingsPage"
        anchors.fill: parent
        visible: shell.settingsPageOpen
        color: Style.colors.surface
        z: 10
        Rectangle {
            id: settingsBar
            width: parent.width
            height: 56
            color: Style.colors.surface
            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 4
                spacing: 8
                IconButton {
                    objectName: "settingsBack"
                    iconName: "back"
                    tooltip: "Geri"
                    onClicked: shell.settingsPageOpen = false
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Ayarlar"
                    textFormat: Text.PlainText
                    font: Style.titleLarge
                    color: Style.colors.onSurface
                }
            }
        }
        Loader {
            anchors.top: settingsBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            active: shell.settingsPageOpen
            sourceComponent: SectionBody { section: 6; oisVisible: shell.oisVisible; host: shell }
        }
    }

    // Pages pushed over the whole shell through Navigator.
    StackView {
        id: pages
        objectName: "pageStack"
        anchors.fill: parent
        z: 20
        visible: depth > 0
        Connections {
            target: Navigator
            function onPushRequested(page, properties) { pages.push(page, properties) }
            // StackView keeps its last page on pop(): the last one goes with clear().
            function onPopRequested() { if (pages.depth > 1) pages.pop(); else pages.clear() }
        }
        onDepthChanged: Navigator.depth = depth
    }

    SnackBarHost {}
}
