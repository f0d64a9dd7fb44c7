import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Admin

// "Hata raporları": every user's reports, the unfinished ones first by default.
Item {
    id: tab
    objectName: "bugReportsTab"

    AdminBugReportsModel { id: vm; objectName: "bugReportsModel" }

    AdminAsyncSection {
        anchors.fill: parent
        section: vm
        builder: Component {
            AdminTabPage {
                objectName: "bugReportsPage"

                Item {
                    implicitHeight: filter.implicitHeight
                    SegmentedButton {
                        id: filter
                        objectName: "bugFilter"
                        options: ["Açık olanlar", "Hepsi"]
                        currentIndex: vm.openOnly ? 0 : 1
                        onActivated: function (index) { vm.openOnly = index === 0 }
                    }
                }
                Text {
                    objectName: "bugReportsEmpty"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: reports.count === 0
                    topPadding: 24
                    horizontalAlignment: Text.AlignHCenter
                    text: "Rapor yok 🎉"
                    textFormat: Text.PlainText
                    font: Style.bodyLarge
                    color: Style.colors.onSurfaceVariant
                }
                // Tiles are kept by report id; what a tile holds (open, the
                // status chosen, the note typed) is kept by the model too, so
                // a save, a reload or the filter loses none of it.
                Repeater {
                    id: reports
                    model: vm.reportModel
                    delegate: Item {
                        id: entry
                        required property var model
                        implicitHeight: tile.implicitHeight + 12
                        AdminBugReportTile {
                            id: tile
                            objectName: "bugReport" + entry.model.id
                            y: 12
                            width: parent.width
                            report: entry.model
                            statusOptions: vm.statusOptions
                            expanded: entry.model.expanded === true
                            onExpandedChanged: vm.setExpanded(entry.model.id, expanded)
                            onChoiceEdited: function (status) { vm.setChoice(entry.model.id, status) }
                            onNoteEdited: function (note) { vm.setNote(entry.model.id, note) }
                            onSaveRequested: function (status, note) { vm.save(entry.model.id, status, note) }
                        }
                    }
                }
            }
        }
    }
}
