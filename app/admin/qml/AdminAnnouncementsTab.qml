import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Admin

// "Duyurular": write and publish, switch each announcement on or off, delete.
Item {
    id: tab
    objectName: "announcementsTab"

    AdminAnnouncementsModel {
        id: vm
        objectName: "announcementsModel"
    }

    AdminAsyncSection {
        anchors.fill: parent
        section: vm
        builder: Component {
            AdminTabPage {
                objectName: "announcementsPage"

                // A published announcement leaves the form empty; a refused one keeps it.
                Connections {
                    target: vm
                    function onPublished() { titleField.clear(); bodyField.clear() }
                }

                AdminCard {
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: "Yeni duyuru"
                            textFormat: Text.PlainText
                            font: Style.titleMedium
                            color: Style.colors.onSurface
                        }
                        OutlinedField {
                            id: titleField
                            objectName: "announcementTitle"
                            Layout.fillWidth: true
                            label: "Başlık"
                            maximumLength: vm.titleLimit
                            // A paste across the limit loses its last character whole, not half of it.
                            onTextChanged: {
                                const half = Ui.halfCharacterAt(text)
                                if (half >= 0)
                                    remove(half, half + 1)
                            }
                        }
                        AppScrollView {
                            Layout.fillWidth: true
                            readonly property real lineHeight: bodyField.font.pixelSize * 1.45
                            Layout.preferredHeight: Math.max(3 * lineHeight + 32,
                                                             Math.min(8 * lineHeight + 32, bodyField.implicitHeight))
                            OutlinedTextArea {
                                id: bodyField
                                objectName: "announcementBody"
                                label: "Metin"
                                wrapMode: TextEdit.Wrap
                                // The limit cuts typing and pasting alike, on a whole character.
                                onTextChanged: if (length > vm.bodyLimit) remove(Ui.wholeCharacterCut(text, vm.bodyLimit), length)
                            }
                        }
                        FilledButton {
                            objectName: "announcementPublish"
                            Layout.alignment: Qt.AlignRight
                            text: "Yayınla"
                            iconName: "campaign"
                            onClicked: vm.publish(titleField.text, bodyField.text)
                        }
                    }
                }

                Repeater {
                    model: vm.rows
                    delegate: Item {
                        id: row
                        required property var modelData
                        implicitHeight: card.implicitHeight + 12
                        AdminCard {
                            id: card
                            objectName: "announcement" + row.modelData.id
                            y: 12
                            width: parent.width
                            RowLayout {
                                width: parent.width
                                spacing: 12
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 4
                                    Text {
                                        objectName: "announcementRowTitle"
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        Layout.fillWidth: true
                                        text: row.modelData.title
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
                                        objectName: "announcementRowBody"
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        Layout.fillWidth: true
                                        text: row.modelData.body
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Style.bodyMedium
                                        color: Style.colors.onSurface
                                    }
                                    Text {
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        text: row.modelData.date
                                        textFormat: Text.PlainText
                                        font: Style.bodySmall
                                        color: Style.colors.onSurfaceVariant
                                    }
                                }
                                ToggleSwitch {
                                    id: announcementSwitch
                                    objectName: "announcementSwitch"
                                    Accessible.name: row.modelData.tooltip
                                    // Always the loaded value: it moves when the reload brings the change.
                                    checkable: false
                                    checked: row.modelData.active
                                    Tip {
                                        visible: announcementSwitch.hovered
                                        text: row.modelData.tooltip
                                    }
                                    onClicked: vm.setActive(row.modelData.id, !row.modelData.active)
                                }
                                IconButton {
                                    objectName: "announcementDelete"
                                    iconName: "delete"
                                    tooltip: "Sil"
                                    onClicked: AdminUi.askConfirmation(tab, "Duyuru silinsin mi?", row.modelData.title, "Sil", true)
                                               .then(function (ok) { if (ok && AdminUi.alive(vm)) vm.deleteAnnouncement(row.modelData.id) })
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
