import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Admin

// One report in the admins' list: collapsed its title, reporter, time and
// version with the status; expanded the description, the status selector,
// the note to the user and "Kaydet".
AdminCard {
    id: tile
    property var report: ({})
    property var statusOptions: []
    property bool expanded: false
    signal saveRequested(string status, string note)
    // The status a person chose and the note as it reads after each change.
    signal choiceEdited(string status)
    signal noteEdited(string note)

    ColumnLayout {
        width: parent.width
        spacing: 8

        Item {
            Layout.fillWidth: true
            implicitHeight: head.implicitHeight
            RowLayout {
                id: head
                width: parent.width
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "bugTileTitle"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: tile.report.title || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Style.titleSmall.family
                        font.pixelSize: Style.titleSmall.pixelSize
                        font.letterSpacing: Style.titleSmall.letterSpacing
                        // Emphasised over the body: a weight that a font without a medium face draws bold.
                        font.weight: Font.DemiBold
                        color: Style.colors.onSurface
                    }
                    Text {
                        objectName: "bugTileMeta"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: tile.report.meta || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Style.bodySmall
                        color: Style.colors.onSurfaceVariant
                    }
                }
                StatusChip {
                    objectName: "bugTileStatus"
                    label: tile.report.statusLabel || ""
                    color: tile.report.amber ? "#F59E0B" : Style.colors.outline
                }
                Icon {
                    name: tile.expanded ? "arrowUp" : "arrowDown"
                    size: 20
                    color: Style.colors.onSurfaceVariant
                }
            }
            // A button, so that a click gives it focus without the ring.
            AbstractButton {
                objectName: "bugTileToggle"
                anchors.fill: parent
                background: null
                onClicked: tile.expanded = !tile.expanded
                Accessible.name: tile.report.title || ""
                Accessible.description: tile.report.meta || ""
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                FocusRing { radius: 8 }
            }
        }

        TextEdit {
            objectName: "bugTileBody"
            // Selectable text, read as text rather than as a field.
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: tile.expanded
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: tile.report.body || ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font: Style.bodyMedium
            color: Style.colors.onSurface
            selectionColor: Style.alpha(Style.colors.primary, 0.3)
            selectedTextColor: Style.colors.onSurface
        }

        RowLayout {
            visible: tile.expanded
            Layout.fillWidth: true
            spacing: 12
            OutlinedComboBox {
                id: status
                objectName: "bugTileChoice"
                Layout.preferredWidth: 180
                label: "Durum"
                model: tile.statusOptions
                textRole: "label"
                valueRole: "value"
                font.capitalization: Font.MixedCase
                // The report's own status when it is one of the four, taken once.
                Component.onCompleted: currentIndex = Math.max(0, indexOfValue(tile.report.choice))
                onActivated: function (index) { tile.choiceEdited(valueAt(index)) }
            }
            OutlinedField {
                id: note
                objectName: "bugTileNote"
                Layout.fillWidth: true
                label: "Kullanıcıya not"
                Component.onCompleted: text = tile.report.note || ""
                onTextChanged: tile.noteEdited(text)
            }
            FilledButton {
                objectName: "bugTileSave"
                // Level with the boxes, below their floating labels.
                Layout.topMargin: 8
                text: "Kaydet"
                onClicked: tile.saveRequested(status.currentValue, note.text)
            }
        }
    }
}
