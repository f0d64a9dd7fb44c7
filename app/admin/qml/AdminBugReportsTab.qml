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
                    visible: vm.rows.length === 0
                    topPadding: 24
                    horizontalAlignment: Text.AlignHCenter
                    text: "Rapor yok 🎉"
                    textFormat: Text.PlainText
                    font: Style.bodyLarge
                    color: Style.colors.onSurfaceVariant
                }
                Repeater {
                    model: vm.rows
                    delegate: Item {
                        id: itemDelegate
                        required property var modelData
                        implicitHeight: tile.implicitHeight + 12
                        AdminBugReportTile {
                            id: tile
                            objectName: "bugReport" + itemDelegate.modelData.id
                            y: 12
                            width: parent.width
                            report: itemDelegate.modelData
                            statusOptions: vm.statusOptions
                            onSaveRequested: function (status, note) { vm.save(modelData.id, status, note) }
                        }
                    }
                }
            }
        }
    }
}
