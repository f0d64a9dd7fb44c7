import QtQuick
import QtQuick.Controls.Material

// The dimmed window behind a modal dialog, in the style's colour; it fades
// in and out through Motion (the style's own fades on a fixed clock).
Rectangle {
    color: Material.backgroundDimColor
    Behavior on opacity {
        NumberAnimation { duration: Motion.duration(150) }
    }
}
