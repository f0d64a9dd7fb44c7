import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Shell
import Zelvora.Admin

// The settings group under "Destek": the bug report and the update check.
Rectangle {
    id: card
    objectName: "supportCard"

    implicitHeight: rows.implicitHeight
    radius: 20
    // A hovered row stays inside the rounded corners.
    clip: true
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
    layer.effect: RoundedMask { radius: 20 }
    color: Style.colors.surfaceContainerLow
    border.color: Style.alpha(Style.colors.outlineVariant, 0.6)

    SupportModel { id: vm; objectName: "supportModel" }

    Component { id: bugReportPage; BugReportScreen {} }

    ColumnLayout {
        id: rows
        width: parent.width
        spacing: 0
        SettingsRow {
            objectName: "bugReportRow"
            Layout.fillWidth: true
            symbol: "bug"
            title: "Hata bildir"
            subtitle: "Bir sorun mu var? Yöneticilere ilet, cevabını burada gör."
            onClicked: Navigator.push(bugReportPage)
            Icon { name: "chevron"; color: Style.colors.onSurfaceVariant }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            implicitHeight: 1
            color: Style.colors.outlineVariant
        }
        SettingsRow {
            objectName: "updateRow"
            Layout.fillWidth: true
            symbol: "update"
            title: vm.updateTitle
            subtitle: vm.updateSubtitle
            enabled: !vm.checking
            onClicked: vm.startManualCheck()
            Spinner {
                objectName: "updateSpinner"
                visible: vm.checking
                running: visible
                implicitWidth: 20
                implicitHeight: 20
                padding: 0
            }
            Icon { name: "chevron"; color: Style.colors.onSurfaceVariant }
        }
    }
}
