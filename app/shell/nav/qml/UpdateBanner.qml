import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Shell

// The release on offer and the running update, with its buttons. Takes no
// height without a release; grows and shrinks from its top edge.
Item {
    id: banner
    objectName: "updateBanner"

    UpdateBannerModel { id: vm; objectName: "updateBannerModel" }

    readonly property real fullHeight: vm.shown && body.item ? (body.item as Item).implicitHeight + 24 : 0
    implicitHeight: fullHeight
    // A layout takes an item's current height for a zero implicit height:
    // without this the banner keeps its size after "Sonra".
    Layout.preferredHeight: implicitHeight
    clip: true
    visible: height > 0

    Behavior on implicitHeight {
        NumberAnimation {
            duration: Motion.duration(350)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0]
        }
    }

    // Made only while there is something to show (and while it collapses).
    Loader {
        id: body
        width: parent.width
        active: vm.shown || banner.implicitHeight > 0
        sourceComponent: Rectangle {
            id: card
            implicitHeight: content.implicitHeight + 40
            radius: 20
            color: Style.colors.surfaceContainerLow
            border.color: Style.alpha(Style.colors.outlineVariant, 0.6)

            ColumnLayout {
                id: content
                x: 20; y: 20
                width: parent.width - 40
                spacing: 14
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16
                    BrandBox {
                        implicitWidth: 48; implicitHeight: 48
                        radius: 14
                        Icon { anchors.centerIn: parent; name: "update"; color: "white" }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            objectName: "updateTitle"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.fillWidth: true
                            text: vm.title
                            textFormat: Text.PlainText
                            font: Style.titleMedium
                            color: Style.colors.onSurface
                            wrapMode: Text.Wrap
                        }
                        Text {
                            objectName: "updateStatus"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.fillWidth: true
                            text: vm.status
                            textFormat: Text.PlainText
                            font: Style.bodyMedium
                            color: vm.statusIsError ? Style.colors.error : Style.colors.onSurfaceVariant
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                        }
                    }
                    Flow {
                        Layout.maximumWidth: Math.max(120, content.width * 0.45)
                        spacing: 8
                        layoutDirection: Qt.RightToLeft
                        FilledButton {
                            objectName: "updateMain"
                            text: vm.mainLabel
                            enabled: vm.mainEnabled
                            onClicked: vm.install()
                        }
                        TextButton {
                            objectName: "updateLater"
                            visible: vm.showLater
                            text: "Sonra"
                            onClicked: vm.dismiss()
                        }
                        TextButton {
                            objectName: "updateOpenInBrowser"
                            visible: vm.showOpenInBrowser
                            text: "Tarayıcıda aç"
                            onClicked: vm.openInBrowser()
                        }
                    }
                }
                ProgressBar {
                    id: bar
                    objectName: "updateProgress"
                    Layout.fillWidth: true
                    visible: vm.showProgress
                    indeterminate: vm.indeterminate
                    value: vm.progress
                    background: Rectangle {
                        implicitHeight: 6
                        radius: 3
                        color: Style.alpha(Style.colors.primary, 0.15)
                    }
                    contentItem: Item {
                        implicitHeight: 6
                        clip: true
                        Rectangle {
                            visible: !bar.indeterminate
                            width: bar.visualPosition * parent.width
                            height: parent.height
                            radius: 3
                            color: Style.colors.primary
                        }
                        // Moves without a value.
                        Rectangle {
                            id: runner
                            objectName: "updateProgressRunner"
                            readonly property bool still: Motion.duration(1200) === 0
                            visible: bar.indeterminate && !still
                            width: parent.width * 0.3
                            height: parent.height
                            radius: 3
                            color: Style.colors.primary
                            NumberAnimation on x {
                                running: bar.indeterminate && bar.visible && !runner.still
                                loops: Animation.Infinite
                                from: -runner.width
                                to: bar.width
                                duration: 1200
                            }
                        }
                        // With motion off nothing moves: the whole track at low emphasis, since a
                        // piece standing still would read as that much done.
                        Rectangle {
                            objectName: "updateProgressStill"
                            visible: bar.indeterminate && runner.still
                            width: parent.width
                            height: parent.height
                            radius: 3
                            color: Style.alpha(Style.colors.primary, 0.4)
                        }
                    }
                }
            }
        }
    }
}
