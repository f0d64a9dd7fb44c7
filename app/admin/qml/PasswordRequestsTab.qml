import QtQuick
import Zelvora.Ui
import Zelvora.Admin

// "Şifre talepleri": every open request, each with its own contact and time.
// The contact is shown exactly as the requester typed it; nothing vouches for
// it, and a user whose requests name different contacts carries a warning on
// each card and in the reset dialog.
Item {
    id: tab

    PasswordRequestsModel { id: vm; objectName: "requestsModel" }

    function closeRequest(request) {
        return AdminUi.askConfirmation(tab, "Talep kapatılsın mı?", "Şifre değişmez, talep silinir.", "Evet", false)
            .then(function (ok) {
                if (ok && AdminUi.alive(vm))
                    vm.closeRequest(request.id)
            })
    }

    AdminAsyncSection {
        anchors.fill: parent
        section: vm
        builder: Component {
            AdminTabPage {
                objectName: "requestsPage"
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: "Şifresini unutan öğrenciler giriş ekranından talep gönderir. Geçici şifre ver ve yazdıkları iletişim bilgisinden ulaştır. Talep kapanınca iletişim bilgisi silinir."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Style.bodyMedium
                    color: Style.colors.onSurfaceVariant
                }
                Item { height: 16 }
                Text {
                    objectName: "requestsEmpty"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: vm.value && vm.value.length === 0
                    text: "Açık talep yok."
                    textFormat: Text.PlainText
                    font: Style.bodyLarge
                    color: Style.colors.onSurface
                }
                Repeater {
                    model: vm.value || []
                    Item {
                        id: cardBox
                        required property var modelData
                        objectName: "requestCard:" + modelData.id
                        implicitHeight: card.implicitHeight + 12
                        height: implicitHeight
                        AdminCard {
                            id: card
                            width: cardBox.width
                            Column {
                                width: parent.width
                                spacing: 0
                                Text {
                                    objectName: "requestUser"
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: "@" + cardBox.modelData.username
                                    textFormat: Text.PlainText
                                    font: Style.titleMedium
                                    color: Style.colors.onSurface
                                }
                                Item { width: 1; height: 4 }
                                TextEdit {
                                    objectName: "requestContact"
                                    // Selectable text, read as text rather than as a field.
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    width: parent.width
                                    text: "İletişim: " + cardBox.modelData.contact
                                    textFormat: TextEdit.PlainText
                                    wrapMode: TextEdit.Wrap
                                    readOnly: true
                                    selectByMouse: true
                                    font: Style.bodyMedium
                                    color: Style.colors.onSurface
                                    selectionColor: Style.alpha(Style.colors.primary, 0.35)
                                    selectedTextColor: Style.colors.onSurface
                                }
                                Text {
                                    objectName: "requestTime"
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    width: parent.width
                                    text: cardBox.modelData.time
                                    textFormat: Text.PlainText
                                    font: Style.bodySmall
                                    color: Style.colors.onSurfaceVariant
                                }
                                Text {
                                    objectName: "requestWarning"
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    width: parent.width
                                    topPadding: 8
                                    visible: text.length > 0
                                    text: cardBox.modelData.warning
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: Style.bodyMedium
                                    color: Style.colors.error
                                }
                                Item { width: 1; height: 12 }
                                Flow {
                                    width: parent.width
                                    spacing: 8
                                    FilledButton {
                                        objectName: "requestReset"
                                        iconName: "lock_reset"
                                        text: "Geçici şifre ver"
                                        onClicked: AdminUi.resetUserPassword(tab, vm, cardBox.modelData.userId,
                                                                             cardBox.modelData.username,
                                                                             cardBox.modelData.warning)
                                    }
                                    TextButton {
                                        objectName: "requestClose"
                                        text: "Kapat"
                                        onClicked: tab.closeRequest(cardBox.modelData)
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
