import QtQuick
import QtQuick.Controls.Material
import Zelvora.Theme

ThemeRoot {
    id: root
    width: 440
    height: 300

    // What the stock controls received from the theme.
    readonly property color seenAccent: toggle.Material.accent
    readonly property color seenBackground: toggle.Material.background
    readonly property int seenTheme: toggle.Material.theme
    // Any palette's theme is a value QML can read, for previews.
    readonly property color oceanPrimary: Theme.themeFor("ocean").colors.primary
    readonly property string thirdPaletteLabel: Theme.palettes()[2].label

    Rectangle {
        objectName: "card"
        anchors.fill: parent
        anchors.margins: 24
        radius: Theme.card.radius
        color: Theme.card.color
        border.color: Theme.card.borderColor
        border.width: Theme.card.borderWidth

        Column {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 10

            Rectangle {
                width: parent.width
                height: 44
                radius: 12
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.brand.first }
                    GradientStop { position: 1; color: Theme.brand.last }
                }
                Text {
                    anchors.centerIn: parent
                    text: "Zelvora"
                    textFormat: Text.PlainText
                    color: "white"
                    font: Theme.text.titleMedium
                }
            }
            Text {
                text: "Haftalık program"
                textFormat: Text.PlainText
                font: Theme.text.titleLarge
                color: Theme.colors.onSurface
            }
            Text {
                text: "Bugün üç dersin var; ilki 09:00'da başlıyor."
                textFormat: Text.PlainText
                font: Theme.text.bodyMedium
                color: Theme.colors.onSurfaceVariant
            }
            Row {
                spacing: 10
                Rectangle {
                    height: 30
                    width: chipLabel.implicitWidth + 24
                    radius: Theme.chip.stadium ? height / 2 : 8
                    color: Theme.chip.color
                    Text {
                        id: chipLabel
                        anchors.centerIn: parent
                        text: "Vize haftası"
                        textFormat: Text.PlainText
                        font: Theme.chip.labelFont
                        color: Theme.chip.labelColor
                    }
                }
                Rectangle {
                    width: 30
                    height: 30
                    radius: 15
                    color: Theme.colors.primary
                    Text {
                        anchors.centerIn: parent
                        text: "3"
                        textFormat: Text.PlainText
                        font: Theme.text.labelLarge
                        color: Theme.colors.onPrimary
                    }
                }
                Switch {
                    id: toggle
                    checked: true
                }
            }
        }
    }
}
