import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvora.Theme

// Put the application inside one ThemeRoot. The palette goes on the window
// itself: popups (dialogs, menus, combo-box lists, tool tips) hang off the
// window's overlay, outside this item, and take their Material values from
// the window, as do the stock controls below this item. A theme change,
// also while a popup is open, reaches all of them from here. Popups draw
// their stock backgrounds in the theme's dialog surface; the page below
// this item keeps the page background.
Item {
    id: root

    // Also here, for what is below this item: the application's root
    // completes before it has a window, and its controls take these from the
    // start instead of the style's defaults until the window comes.
    Material.theme: Theme.materialTheme === 1 ? Material.Dark : Material.Light
    Material.primary: Theme.materialPrimary
    Material.accent: Theme.materialAccent
    Material.foreground: Theme.materialForeground
    Material.background: Theme.materialBackground

    // Paints the page background; off where a backdrop paints it instead.
    property bool fillBackground: true

    readonly property QtObject hostWindow: Window.window
    readonly property Item overlay: Overlay.overlay
    readonly property color scrim: Qt.rgba(Theme.colors.scrim.r, Theme.colors.scrim.g, Theme.colors.scrim.b, 0.32)

    function applyToWindow() {
        var w = root.hostWindow
        if (!w)
            return
        w.Material.theme = Theme.materialTheme === 1 ? Material.Dark : Material.Light
        w.Material.primary = Theme.materialPrimary
        w.Material.accent = Theme.materialAccent
        w.Material.background = Theme.dialog.color
        w.Material.foreground = Theme.materialForeground
    }

    // The stock dimmer under a modal popup is Material's own grey, a light
    // wash over the page in its dark theme: the theme's scrim darkens the
    // page in every palette. Dimmers a popup brings itself stay as they are.
    function isStockDim(c) {
        return Qt.colorEqual(c, "#99fafafa") || Qt.colorEqual(c, "#99303030")
    }
    function applyScrim() {
        var o = root.overlay
        if (!o)
            return
        for (var i = 0; i < o.children.length; ++i) {
            var child = o.children[i]
            // A popup's dimmer going away is listed as null while it goes.
            if (!child)
                continue
            if (child.objectName === "themeScrim" || (child.color !== undefined && root.isStockDim(child.color))) {
                child.objectName = "themeScrim"
                child.color = root.scrim
            }
        }
    }

    onHostWindowChanged: applyToWindow()
    onScrimChanged: applyScrim()
    Component.onCompleted: applyToWindow()
    Connections {
        target: Theme
        function onChanged() { root.applyToWindow() }
    }
    Connections {
        target: root.overlay
        function onChildrenChanged() { root.applyScrim() }
    }

    Rectangle {
        anchors.fill: parent
        visible: root.fillBackground
        color: Theme.pageBackground
        z: -1
    }
}
