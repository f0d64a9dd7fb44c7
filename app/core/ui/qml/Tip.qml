import QtQuick
import QtQuick.Controls

// The theme's tooltip: an inverse-surface box with small body text, shown
// after the theme's delay.
ToolTip {
    id: tip

    delay: Style.tooltip.delay
    enter: PopupTransition { scales: false; fadeMs: 500; fadeEasing: Easing.OutQuad }
    exit: PopupTransition { entering: false; scales: false; fadeMs: 500; fadeEasing: Easing.InQuad }
    padding: 8
    leftPadding: 12
    rightPadding: 12
    background: Rectangle {
        radius: Style.tooltip.radius
        color: Style.tooltip.color
    }
    // A wrapping text reports the width of all its lines laid end to end:
    // measure the lines unwrapped and wrap only past a sensible width.
    contentWidth: Math.min(measure.implicitWidth, 360)
    Text {
        id: measure
        visible: false
        text: tip.text
        textFormat: Text.PlainText
        font: Style.tooltip.font
    }
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: Style.tooltip.font
        color: Style.tooltip.textColor
        wrapMode: Text.Wrap
    }
}
