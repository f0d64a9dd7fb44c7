import QtQuick
import QtQuick.Controls

// The theme's tooltip: an inverse-surface box with small body text, shown
// after the theme's delay.
ToolTip {
    id: tip

    delay: Style.tooltip.delay
    padding: 8
    leftPadding: 12
    rightPadding: 12
    background: Rectangle {
        radius: Style.tooltip.radius
        color: Style.tooltip.color
    }
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: Style.tooltip.font
        color: Style.tooltip.textColor
        wrapMode: Text.Wrap
    }
}
