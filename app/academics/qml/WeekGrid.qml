import QtQuick
import QtQuick.Layouts
import Zelvora.Ui

// The week's days side by side from 760 wide (equal widths, equal heights),
// stacked below that.
Item {
    id: grid
    objectName: "weekGrid"
    property var days: []
    readonly property bool sideBySide: width >= 760

    implicitHeight: sideBySide ? rowLayout.implicitHeight : columnLayout.implicitHeight

    RowLayout {
        id: rowLayout
        visible: grid.sideBySide
        width: grid.width
        spacing: 8
        Repeater {
            model: grid.sideBySide ? grid.days : []
            delegate: WeekDayCard {
                required property var modelData
                dayData: modelData
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 100
                Layout.alignment: Qt.AlignTop
            }
        }
    }
    Column {
        id: columnLayout
        visible: !grid.sideBySide
        width: grid.width
        spacing: 8
        Repeater {
            model: grid.sideBySide ? [] : grid.days
            delegate: WeekDayCard {
                required property var modelData
                dayData: modelData
                width: grid.width
            }
        }
    }
}
