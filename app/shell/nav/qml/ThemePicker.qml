import QtQuick
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Shell

// "system" and the twelve palettes as tiles, 4 / 3 / 2 to a row by width.
// The selection is the theme setting; a tap hands the id to `choose`
// (by default the settings controller's setTheme).
Flow {
    id: picker
    objectName: "themePicker"

    property string current: vm.current
    property var choose: function (id) { vm.choose(id) }
    readonly property int columns: vm.columns(width)
    readonly property real tileWidth: vm.tileWidth(width)

    spacing: 14

    ThemePickerModel { id: vm; objectName: "themePickerModel" }

    Repeater {
        model: vm.options
        FadeSlideIn {
            required property int index
            required property var modelData
            id: tile
            objectName: "themeTile_" + modelData.id
            width: picker.tileWidth
            implicitHeight: option.implicitHeight
            delay: 120 + 35 * index
            ThemeOption {
                id: option
                objectName: "themeOption_" + tile.modelData.id
                width: tile.width
                height: implicitHeight
                themeId: tile.modelData.id
                name: tile.modelData.name
                mode: tile.modelData.mode
                selected: tile.modelData.id === picker.current
                tap: function () { picker.choose(modelData.id) }
            }
        }
    }
}
