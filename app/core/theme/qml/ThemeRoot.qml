import QtQuick
import QtQuick.Controls.Material
import Zelvora.Theme

// Put the application inside one ThemeRoot: stock Qt Quick Controls below it
// (popups included) take the palette through the Material style, and the page
// background follows the theme.
Item {
    id: root

    // Paints the page background; off where a backdrop paints it instead.
    property bool fillBackground: true

    Material.theme: Theme.materialTheme === 1 ? Material.Dark : Material.Light
    Material.primary: Theme.materialPrimary
    Material.accent: Theme.materialAccent
    Material.background: Theme.materialBackground
    Material.foreground: Theme.materialForeground

    Rectangle {
        anchors.fill: parent
        visible: root.fillBackground
        color: Theme.pageBackground
        z: -1
    }
}
