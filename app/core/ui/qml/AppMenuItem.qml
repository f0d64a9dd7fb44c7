import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// An entry of a menu or a drop-down list, its ink through Motion.
MenuItem {
    id: entry

    background: ListRowBackground {
        implicitWidth: 200
        implicitHeight: entry.Material.menuItemHeight
        control: entry
        pressed: entry.pressed
        highlighted: entry.highlighted
        lit: entry.down || entry.highlighted
    }
}
