import QtQuick
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Shell

// The twelve backdrop styles as cards with a live preview, 4 / 3 / 2 to a
// row by width. The selection is the backdrop setting; a tap hands the style
// to `choose` (by default the settings controller's setBackdrop), also when
// it is the current one.
Flow {
    id: picker
    objectName: "backdropPicker"

    property int current: vm.current
    property var choose: function (style) { vm.choose(style) }
    readonly property int columns: vm.columns(width)
    readonly property real tileWidth: vm.tileWidth(width)

    spacing: 14

    BackdropPickerModel { id: vm; objectName: "backdropPickerModel" }

    Repeater {
        model: vm.options
        FadeSlideIn {
            required property int index
            required property var modelData
            id: tile
            objectName: "backdropTile" + index
            width: picker.tileWidth
            implicitHeight: card.implicitHeight
            delay: 160 + 35 * index
            HoverCard {
                id: card
                objectName: "backdropCard" + tile.index
                width: tile.width
                height: implicitHeight
                implicitHeight: column.implicitHeight + 2 * insets
                insets: 8
                selected: tile.modelData.style === picker.current
                action: function () { picker.choose(modelData.style) }
                accessibleName: tile.modelData.label + " animasyonu"
                accessibleSelectable: true

                Column {
                    id: column
                    width: card.width - 2 * card.insets

                    Item {
                        id: box
                        width: column.width
                        height: width / 1.6
                        BackdropPreview {
                            objectName: "backdropPreview" + tile.index
                            anchors.fill: parent
                            style: tile.modelData.style
                        }
                        // Rounds the preview's corners to 14: a ring in the
                        // card's own colour whose inner edge is the rounded box.
                        // Its outer edge must reach past the box's corners
                        // (14·√2 from the arc's centre), hence 6 wide.
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: -6
                            radius: 14 + 6
                            antialiasing: true
                            color: "transparent"
                            border.width: 6
                            border.color: card.surfaceColor
                        }
                    }

                    RowLayout {
                        width: column.width
                        spacing: 0
                        Icon {
                            Layout.leftMargin: 6
                            Layout.topMargin: 10
                            Layout.bottomMargin: 4
                            name: tile.modelData.icon
                            size: 18
                            color: Style.colors.primary
                        }
                        Text {
                            objectName: "backdropLabel" + tile.index
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.fillWidth: true
                            Layout.leftMargin: 8
                            Layout.topMargin: 10
                            Layout.bottomMargin: 4
                            text: tile.modelData.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Style.titleSmall
                            color: Style.colors.onSurface
                        }
                        PickerCheck {
                            objectName: "backdropCheck" + tile.index
                            Layout.rightMargin: 4
                            Layout.topMargin: 6
                            shown: card.selected
                        }
                    }
                }
            }
        }
    }
}
