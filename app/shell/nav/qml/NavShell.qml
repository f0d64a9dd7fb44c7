import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Messaging
import Zelvora.Shell
import Zelvora.Account

// The one top-level screen: a rail on wide windows, a bottom bar on narrow
// ones, the animated backdrop behind a translucent panel with the section.
Item {
    readonly property AccountLinks accountLinks: AccountLinks {}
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

    // Covered by the settings page or a pushed page: what lies below is muted.
    readonly property bool covered: settingsPageOpen || pages.depth > 0

    // The section body below pushed pages. A pushed page lives in the context
    // of the screen that pushed it, so that screen stays while pages cover it:
    // a window narrowed under a page of the settings shows home once it closes.
    property int bodySection: 0
    function holdSection() {
        if (pages.depth === 0)
            bodySection = shown
    }
    onShownChanged: holdSection()

    function select(section) { current = section }
    function openSettingsPage() { settingsPageOpen = true }
    // The screen closes itself with Navigator.pop().
    function showSignInScreen() { accountLinks.showSignInScreen() }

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
        Muting.muted: shell.covered
        // Keyboard focus stays on the page that covers the shell.
        enabled: !shell.covered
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
                        onSignInRequested: shell.showSignInScreen()
                    }
                    CoreStatusChip {
                        objectName: "coreChip"
                        anchors.horizontalCenter: parent.horizontalCenter
                        status: shell.coreStatus
                        extended: shell.extended
                    }
                }
            }
        }

        // The narrow layout's pieces are made only while it is shown.
        Loader {
            id: topBar
            active: !shell.wide
            height: active ? 56 : 0
            anchors.left: parent.left
            anchors.right: parent.right
            sourceComponent: Rectangle {
                objectName: "topBar"
                color: Style.colors.surface
                // The title cross-fades: the old one fades out while the new one
                // fades in over the same 220 ms.
                Item {
                    id: topTitle
                    objectName: "topTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    x: 16
                    width: parent.width - x - topActions.width - 8
                    height: titleA.implicitHeight
                    property string text: Shell.label(shell.shown)
                    property bool showA: true
                    onTextChanged: {
                        showA = !showA
                        if (showA)
                            titleA.text = text
                        else
                            titleB.text = text
                    }
                    Component.onCompleted: titleA.text = text
                    Text {
                        id: titleA
                        objectName: "topTitleA"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        opacity: topTitle.showA ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: Motion.duration(220) } }
                        textFormat: Text.PlainText
                        font: Style.appBar.titleFont
                        color: Style.appBar.titleColor
                        elide: Text.ElideRight
                        width: parent.width
                    }
                    Text {
                        id: titleB
                        objectName: "topTitleB"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        opacity: topTitle.showA ? 0 : 1
                        Behavior on opacity { NumberAnimation { duration: Motion.duration(220) } }
                        textFormat: Text.PlainText
                        font: Style.appBar.titleFont
                        color: Style.appBar.titleColor
                        elide: Text.ElideRight
                        width: parent.width
                    }
                }
                Row {
                    id: topActions
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    AccountButton {
                        objectName: "barAccount"
                        signedIn: shell.signedIn
                        displayName: SessionScope.displayName || ""
                        initials: SessionScope.profileLoaded ? SessionScope.initials : ""
                        onAccountPressed: shell.openSettingsPage()
                        onSignInRequested: shell.showSignInScreen()
                    }
                    IconButton {
                        objectName: "settingsButton"
                        iconName: "settings"
                        tooltip: "Ayarlar"
                        onClicked: shell.openSettingsPage()
                    }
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
            // The pages and their scroll bars end at the rounded corners.
            clip: true
            layer.enabled: shell.wide && GraphicsInfo.api !== GraphicsInfo.Software
            layer.effect: RoundedMask { radius: 28 }
            border.width: shell.wide ? 1 : 0
            border.color: Style.alpha(Style.colors.outlineVariant, 0.5)
            property real fill: Shell.panelOpacity(shell.shown, shell.everywhere)
            Behavior on fill { NumberAnimation { duration: Motion.duration(400) } }
            color: Style.alpha(Style.colors.surface, fill)

            SectionSwitcher {
                id: switcher
                anchors.fill: parent
                section: shell.bodySection
                oisVisible: shell.oisVisible
                coreStatus: shell.coreStatus
                selectSection: shell.select
                titledByBar: !shell.wide
            }
        }

        Loader {
            id: bar
            active: !shell.wide
            height: item ? (item as Item).implicitHeight : 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            sourceComponent: NavigationBar {
                objectName: "bar"
                entries: shell.withBadges(Shell.barEntries())
                currentIndex: shell.shown
                onSelected: function (index) { shell.select(index) }
            }
        }
    }

    // The settings section as a page of its own (narrow layout), made while open.
    Loader {
        anchors.fill: parent
        z: 10
        active: shell.settingsPageOpen
        sourceComponent: Rectangle {
            objectName: "settingsPage"
            color: Style.colors.surface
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
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Ayarlar"
                        textFormat: Text.PlainText
                        font: Style.appBar.titleFont
                        color: Style.appBar.titleColor
                    }
                }
            }
            SectionBody {
                anchors.top: settingsBar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                // The page scrolls under its bar, not over it.
                clip: true
                section: 6
                oisVisible: shell.oisVisible
                coreStatus: shell.coreStatus
                selectSection: shell.select
            }
        }
    }

    // A page slides in from half its width and fades, as the style draws it,
    // through Motion: with motion off a push is instantaneous.
    component Slide: Transition {
        id: slide
        property real fromX
        property real toX
        property bool entering
        NumberAnimation { property: "x"; from: slide.fromX; to: slide.toX; duration: Motion.duration(200); easing.type: Easing.OutCubic }
        NumberAnimation { property: "opacity"; from: slide.entering ? 0 : 1; to: slide.entering ? 1 : 0; duration: Motion.duration(200); easing.type: Easing.OutCubic }
    }
    // Pages pushed over the whole shell through Navigator.
    StackView {
        id: pages
        objectName: "pageStack"
        anchors.fill: parent
        z: 20
        visible: depth > 0
        pushEnter: Slide { fromX: pages.width / 2; toX: 0; entering: true }
        pushExit: Slide { fromX: 0; toX: -pages.width / 2; entering: false }
        popEnter: Slide { fromX: -pages.width / 2; toX: 0; entering: true }
        popExit: Slide { fromX: 0; toX: pages.width / 2; entering: false }
        replaceEnter: Slide { fromX: pages.width / 2; toX: 0; entering: true }
        replaceExit: Slide { fromX: 0; toX: -pages.width / 2; entering: false }
        Connections {
            target: Navigator
            function onPushRequested(page, properties) { pages.push(page, properties) }
            // StackView keeps its last page on pop(): the last one goes with clear().
            function onPopRequested() { if (pages.depth > 1) pages.pop(); else pages.clear() }
        }
        onDepthChanged: {
            Navigator.depth = depth
            shell.holdSection()
        }
    }

    // Above the bottom bar while the shell shows, as the bar stays usable.
    SnackBarHost {
        anchors.bottomMargin: shell.covered ? 0 : bar.height
    }
}
