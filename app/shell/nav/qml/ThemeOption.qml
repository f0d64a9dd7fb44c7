import QtQuick
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Theme
import Zelvora.Shell

// One tile of the theme picker: a miniature of the application in that
// theme over its name and mode. "system" shows the light and the dark
// miniature side by side.
HoverCard {
    id: option

    property string themeId
    property string name
    property string mode
    property var tap: null

    insets: 8
    action: function () { if (option.tap) option.tap() }
    accessibleName: name + " teması"
    accessibleSelectable: true
    implicitHeight: column.implicitHeight + 2 * insets

    Column {
        id: column
        width: option.width - 2 * option.insets

        Item {
            id: box
            objectName: "themePreviewBox"
            width: column.width
            height: width / 1.6

            ThemePreview {
                anchors.fill: parent
                theme: Theme.themeFor(option.themeId === "system" ? "indigo" : option.themeId)
            }
            // The dark half of the system tile: a fixed cut down the middle.
            Item {
                visible: option.themeId === "system"
                x: Math.round(box.width / 2)
                width: box.width - x
                height: box.height
                clip: true
                ThemePreview {
                    x: -parent.x
                    width: box.width
                    height: box.height
                    theme: Theme.themeFor("indigo_dark")
                }
            }
        }

        Item { width: 1; height: 10 }
        RowLayout {
            x: 6
            width: column.width - 6 - 4
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Text {
                    objectName: "themeName"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: option.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Style.titleSmall
                    color: Style.colors.onSurface
                }
                Text {
                    objectName: "themeMode"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: option.mode
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Style.bodySmall
                    color: Style.colors.onSurfaceVariant
                }
            }
            PickerCheck {
                objectName: "themeCheck"
                shown: option.selected
            }
        }
        Item { width: 1; height: 4 }
    }
}
