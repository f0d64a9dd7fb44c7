import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Theme
import Zelvora.Account
import Zelvora.Admin

// "@user rozetleri": the founder's and the developer's box, the custom
// badges with delete marks and a field for a new one. Finishes with the new
// list on "Kaydet", undefined otherwise; nothing is sent from here.
AdminDialog {
    id: dialog

    property string username
    property var initialBadges: []
    property bool canGrantFounder: false
    property var outcome: undefined
    readonly property alias editor: editorModel
    signal finished(var result)

    function finish(value) {
        outcome = value
        close()
    }
    function addFromField() {
        if (editorModel.addCustomBadge(newBadge.text))
            newBadge.text = ""
    }

    BadgeEditorModel {
        id: editorModel
        objectName: "badgeEditorModel"
        canGrantFounder: dialog.canGrantFounder
        Component.onCompleted: badges = dialog.initialBadges.slice()
    }

    title: "@" + username + " rozetleri"
    onOpened: newBadge.forceActiveFocus()
    onClosed: finished(outcome)

    contentItem: ColumnLayout {
        objectName: "badgeEditor"
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            TickBox {
                id: founderBox
                objectName: "founderBox"
                Accessible.name: BadgeStyles.style("kurucu").label
                checked: editorModel.founder
                enabled: editorModel.canGrantFounder
                onToggled: {
                    editorModel.setFounder(checked)
                    checked = Qt.binding(function () { return editorModel.founder })
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                BadgeChip { badgeId: "kurucu"; opacity: founderBox.enabled ? 1 : 0.6 }
                Label {
                    objectName: "founderLocked"
                    visible: !editorModel.canGrantFounder
                    text: "Sadece kurucu verebilir"
                    textFormat: Text.PlainText
                    font: Style.bodySmall
                    color: Style.colors.onSurfaceVariant
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            TickBox {
                id: developerBox
                objectName: "developerBox"
                Accessible.name: BadgeStyles.style("gelistirici").label
                checked: editorModel.developer
                onToggled: {
                    editorModel.setDeveloper(checked)
                    checked = Qt.binding(function () { return editorModel.developer })
                }
            }
            BadgeChip { badgeId: "gelistirici" }
            Item { Layout.fillWidth: true }
        }
        Item { implicitHeight: 8 }
        Label {
            text: "Özel rozetler"
            textFormat: Text.PlainText
            font: Style.titleSmall
            color: Style.colors.onSurface
        }
        Item { implicitHeight: 8 }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            visible: editorModel.customBadges.length > 0
            Repeater {
                model: editorModel.customBadges
                Rectangle {
                    id: customChip
                    required property string modelData
                    objectName: "customBadge:" + modelData
                    height: 32
                    width: chipRow.implicitWidth + 20
                    radius: 16
                    color: Style.colors.secondaryContainer
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 4
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            anchors.verticalCenter: parent.verticalCenter
                            text: customChip.modelData
                            textFormat: Text.PlainText
                            font: Style.labelLarge
                            color: Style.colors.onSecondaryContainer
                        }
                        IconButton {
                            objectName: "removeBadge"
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: 24
                            implicitHeight: 24
                            iconName: "close"
                            iconSize: 16
                            iconColor: Style.colors.onSecondaryContainer
                            tooltip: "Kaldır"
                            onClicked: editorModel.removeBadge(customChip.modelData)
                        }
                    }
                }
            }
        }
        Item { implicitHeight: 8; visible: editorModel.customBadges.length > 0 }
        OutlinedField {
            id: newBadge
            objectName: "newBadgeField"
            Layout.fillWidth: true
            enabled: editorModel.canAddCustom
            maximumLength: 20
            hint: editorModel.customHint
            rightPadding: addButton.width + 8
            Keys.onReturnPressed: dialog.addFromField()
            Keys.onEnterPressed: dialog.addFromField()
            IconButton {
                id: addButton
                objectName: "addBadge"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                enabled: editorModel.canAddCustom
                iconName: "add"
                tooltip: "Ekle"
                onClicked: dialog.addFromField()
            }
        }
    }
    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        TextButton {
            objectName: "badgeCancel"
            text: "Vazgeç"
            Layout.bottomMargin: 16
            onClicked: dialog.finish(undefined)
        }
        AdminFilledButton {
            objectName: "badgeSave"
            text: "Kaydet"
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            onClicked: dialog.finish(editorModel.badges.slice())
        }
    }
}
