import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvora.Ui
import Zelvora.Account
import Zelvora.Admin

// One user of the search: avatar, name with badges, "@username · department",
// the status chip and the actions menu. Every confirmed change runs through
// the section, which reloads the list on success.
Item {
    id: row

    // adminUserRow(): {id, username, displayName, initials, badges, isAdmin,
    // suspended, subtitle, chip, chipLabel, menu}
    property var entry: ({})
    property QtObject section
    property bool canGrantFounder: false

    objectName: "userRow:" + (entry.username || "")
    implicitHeight: card.implicitHeight + 8

    readonly property Component badgeEditor: Component { BadgeEditorDialog {} }

    function onMenuAction(key) {
        var e = row.entry
        var at = "@" + e.username
        if (key === "suspend") {
            var title = e.suspended ? "Askı kaldırılsın mı?" : "Hesap askıya alınsın mı?"
            var text = e.suspended ? at + " " + "tekrar erişebilecek."
                                   : at + " artık mesajlaşma özelliklerini kullanamayacak."
            return AdminUi.askConfirmation(row, title, text, "Evet", false).then(function (ok) {
                if (ok && AdminUi.alive(row) && AdminUi.alive(row.section))
                    row.section.setSuspended(e.id, !e.suspended)
            })
        }
        if (key === "admin") {
            var t2 = e.isAdmin ? "Admin yetkisi alınsın mı?" : "Admin yapılsın mı?"
            var m2 = e.isAdmin ? at + " artık yönetim panelini kullanamayacak."
                               : at + " tüm kullanıcıları ve raporları yönetebilecek."
            return AdminUi.askConfirmation(row, t2, m2, "Evet", false).then(function (ok) {
                if (ok && AdminUi.alive(row) && AdminUi.alive(row.section))
                    row.section.setAdmin(e.id, !e.isAdmin)
            })
        }
        if (key === "badges")
            return openBadgeEditor()
        if (key === "password")
            return AdminUi.resetUserPassword(row, row.section, e.id, e.username)
        if (key === "delete")
            return deleteUser()
        return Promise.resolve()
    }

    function openBadgeEditor() {
        var e = row.entry
        return new Promise(function (resolve) {
            var d = badgeEditor.createObject(Dialogs.overlayOf(row), {
                username: e.username, initialBadges: e.badges || [], canGrantFounder: row.canGrantFounder
            })
            d.finished.connect(function (result) {
                d.destroy()
                if (result !== undefined && AdminUi.alive(row) && AdminUi.alive(row.section))
                    row.section.setBadges(e.id, result)
                resolve()
            })
            d.open()
        })
    }

    function deleteUser() {
        var e = row.entry
        return AdminUi.inputDialog(row, {
            title: "Kullanıcı kalıcı olarak silinsin mi?",
            message: "Bu işlem geri alınamaz. Onaylamak için kullanıcı adını yaz: " + e.username,
            confirmLabel: "Sil",
            destructive: true,
            fields: [{label: "Kullanıcı adı", initialText: ""}],
            validator: function (texts) { return AdminRules.deleteConfirmationAccepted(texts, e.username) }
        }).then(function (texts) {
            if (texts !== undefined && AdminUi.alive(row) && AdminUi.alive(row.section))
                row.section.deleteUser(e.id, e.username)
        })
    }

    AdminCard {
        id: card
        width: row.width
        padding: 12
        Item {
            width: parent.width
            height: Math.max(avatar.height, texts.implicitHeight)
            UserAvatar {
                id: avatar
                initials: row.entry.initials || ""
                size: 40
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                id: texts
                anchors.left: avatar.right
                anchors.leftMargin: 16
                anchors.right: trailing.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Flow {
                    width: parent.width
                    spacing: 6
                    Text {
                        id: nameText
                        objectName: "userName"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: row.entry.displayName || ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        width: Math.min(implicitWidth, parent.width)
                        font: Style.titleMedium
                        color: Style.colors.onSurface
                    }
                    // The badges in display order, wrapping after the name.
                    Repeater {
                        model: BadgeStyles.ordered(row.entry.badges || [], row.entry.isAdmin === true)
                        Item {
                            required property string modelData
                            width: chip.implicitWidth
                            height: nameText.implicitHeight
                            BadgeChip {
                                id: chip
                                anchors.verticalCenter: parent.verticalCenter
                                badgeId: parent.modelData
                                compact: true
                            }
                        }
                    }
                }
                Text {
                    objectName: "userSubtitle"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: row.entry.subtitle || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Style.bodyMedium
                    color: Style.colors.onSurfaceVariant
                }
            }
            Row {
                id: trailing
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                StatusChip {
                    objectName: "userChip"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: (row.entry.chip || "") !== ""
                    label: row.entry.chipLabel || ""
                    color: row.entry.chip === "admin" ? Style.colors.primary : Style.colors.error
                }
                IconButton {
                    id: menuButton
                    objectName: "userMenuButton"
                    iconName: "more_vert"
                    tooltip: "İşlemler"
                    onClicked: menu.open()
                    AppMenu {
                        id: menu
                        objectName: "userMenu"
                        y: menuButton.height
                        Instantiator {
                            model: row.entry.menu || []
                            delegate: AppMenuItem {
                                id: item
                                required property var modelData
                                objectName: "userMenu:" + modelData.key
                                text: modelData.label
                                font.capitalization: Font.MixedCase
                                contentItem: Text {
                                    leftPadding: 8
                                    text: item.text
                                    textFormat: Text.PlainText
                                    font: Style.bodyLarge
                                    verticalAlignment: Text.AlignVCenter
                                    color: item.modelData.destructive ? Style.colors.error : Style.colors.onSurface
                                }
                                onTriggered: row.onMenuAction(modelData.key)
                            }
                            onObjectAdded: function (index, object) { menu.insertItem(index, object) }
                            onObjectRemoved: function (index, object) { menu.removeItem(object) }
                        }
                    }
                }
            }
        }
    }
}
