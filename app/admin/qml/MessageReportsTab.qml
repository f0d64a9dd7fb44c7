import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Admin

// "Şikayetler": complaints about chat messages; open ones can be resolved,
// dismissed, or answered by deleting the message.
Item {
    id: tab
    objectName: "messageReportsTab"

    MessageReportsModel { id: vm; objectName: "messageReportsModel" }

    AdminAsyncSection {
        anchors.fill: parent
        section: vm
        builder: Component {
            AdminTabPage {
                objectName: "messageReportsPage"
                Text {
                    objectName: "messageReportsEmpty"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: vm.rows.length === 0
                    topPadding: 24
                    horizontalAlignment: Text.AlignHCenter
                    text: "Şikayet yok 🎉"
                    textFormat: Text.PlainText
                    font: Style.bodyLarge
                    color: Style.colors.onSurfaceVariant
                }
                Repeater {
                    model: vm.rows
                    delegate: Item {
                        id: row
                        required property var modelData
                        implicitHeight: card.implicitHeight + 12
                        AdminCard {
                            id: card
                            objectName: "complaint" + row.modelData.id
                            y: 12
                            width: parent.width
                            ColumnLayout {
                                width: parent.width
                                spacing: 8
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 12
                                    Text {
                                        objectName: "complaintHeader"
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        Layout.fillWidth: true
                                        text: row.modelData.header
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Style.titleSmall
                                        color: Style.colors.onSurface
                                    }
                                    StatusChip {
                                        objectName: "complaintStatus"
                                        label: row.modelData.statusLabel
                                        color: row.modelData.amber ? "#F59E0B" : Style.colors.outline
                                    }
                                }
                                Rectangle {
                                    Layout.fillWidth: true
                                    implicitHeight: snapshot.implicitHeight + 20
                                    radius: 10
                                    color: Style.colors.surfaceContainerHighest
                                    TextEdit {
                                        id: snapshot
                                        objectName: "complaintSnapshot"
                                        // Selectable text, read as text rather than as a field.
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        x: 12
                                        y: 10
                                        width: parent.width - 24
                                        text: row.modelData.snapshot
                                        textFormat: TextEdit.PlainText
                                        readOnly: true
                                        selectByMouse: true
                                        wrapMode: TextEdit.Wrap
                                        font: Style.bodyMedium
                                        color: Style.colors.onSurface
                                        selectionColor: Style.alpha(Style.colors.primary, 0.3)
                                        selectedTextColor: Style.colors.onSurface
                                    }
                                }
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    Layout.fillWidth: true
                                    text: row.modelData.meta
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: Style.bodySmall
                                    color: Style.colors.onSurfaceVariant
                                }
                                Flow {
                                    objectName: "complaintActions"
                                    visible: row.modelData.open
                                    Layout.fillWidth: true
                                    spacing: 8
                                    FilledButton {
                                        objectName: "complaintDelete"
                                        visible: row.modelData.canDelete
                                        iconName: "delete"
                                        text: "Mesajı sil"
                                        onClicked: AdminUi.askConfirmation(tab, "Mesaj silinsin mi?", row.modelData.snapshot, "Sil", true)
                                                   .then(function (ok) { if (ok && AdminUi.alive(vm)) vm.deleteMessage(row.modelData.id) })
                                    }
                                    TonalButton {
                                        objectName: "complaintResolve"
                                        text: "Çözüldü"
                                        onClicked: vm.resolve(row.modelData.id, "resolved")
                                    }
                                    TextButton {
                                        objectName: "complaintDismiss"
                                        text: "Reddet"
                                        onClicked: vm.resolve(row.modelData.id, "dismissed")
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
