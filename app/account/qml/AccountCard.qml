import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Account

// The signed-in account: avatar, name, badges, "@user · dept", sign-out,
// the reload error and the password change.
Pane {
    id: card
    objectName: "accountCard"
    padding: 0
    clip: true

    readonly property bool hasProfile: SessionScope.profileLoaded
    readonly property string subtitle: {
        if (!hasProfile)
            return ""
        var dept = SessionScope.department
        return "@" + SessionScope.username + (dept.length > 0 ? " · " + dept : "")
    }

    background: Rectangle {
        radius: 16
        color: Style.colors.surfaceContainerLow
        border.color: Style.alpha(Style.colors.outlineVariant, 0.6)
    }

    AccountActions { id: actions }

    function changePassword() {
        var d = passwordDialog.createObject(card, { session: SessionScope })
        d.finished.connect(function (result) {
            if (result === true && card.visible)
                SnackBar.show("Şifren değiştirildi.")
            d.destroy()
        })
        d.open()
    }

    Component {
        id: passwordDialog
        PasswordChangeDialog {}
    }

    contentItem: ColumnLayout {
        spacing: 0
        Item {
            // Kept inside the rounded corners; the same height while idle, so nothing moves.
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.preferredHeight: 2
            ProgressLine {
                objectName: "accountProgress"
                anchors.fill: parent
                visible: SessionScope.loading === true
                indeterminate: true
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.topMargin: 14
            spacing: 16
            UserAvatar {
                objectName: "accountAvatar"
                size: 52
                initials: card.hasProfile ? SessionScope.initials : ""
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    objectName: "accountName"
                    Layout.fillWidth: true
                    text: card.hasProfile ? SessionScope.displayName : "Hesap yükleniyor…"
                    textFormat: Text.PlainText
                    font: Style.titleMedium
                    color: Style.colors.onSurface
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                BadgeRow {
                    objectName: "accountBadges"
                    Layout.fillWidth: true
                    badges: SessionScope.badges
                    isAdmin: SessionScope.isAdmin
                }
                Label {
                    objectName: "accountSubtitle"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: card.subtitle
                    textFormat: Text.PlainText
                    font: Style.bodyMedium
                    color: Style.colors.onSurfaceVariant
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            TextButton {
                objectName: "signOutButton"
                enabled: !actions.signingOut
                iconName: "logout"
                text: "Çıkış"
                onClicked: actions.signOut()
            }
        }
        RowLayout {
            objectName: "accountErrorRow"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
            Layout.bottomMargin: 8
            visible: SessionScope.error.length > 0
            spacing: 8
            Icon { name: "error"; size: 20; color: Style.colors.error }
            Label {
                objectName: "accountError"
                Layout.fillWidth: true
                text: SessionScope.error || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.bodyMedium
                color: Style.colors.error
            }
            TextButton {
                objectName: "accountRetry"
                text: "Tekrar dene"
                onClicked: SessionScope.startRefresh()
            }
        }
        MenuSeparator { Layout.fillWidth: true }
        ItemDelegate {
            id: changePasswordRow
            objectName: "changePasswordRow"
            text: "Şifreyi değiştir"
            Layout.fillWidth: true
            background: ListRowBackground {
                control: changePasswordRow
                pressed: changePasswordRow.pressed
                highlighted: changePasswordRow.highlighted
                lit: changePasswordRow.enabled && (changePasswordRow.down || changePasswordRow.visualFocus || changePasswordRow.hovered)
            }
            onClicked: card.changePassword()
            contentItem: RowLayout {
                spacing: 16
                Icon { name: "password"; color: Style.colors.onSurfaceVariant }
                Label {
                    Layout.fillWidth: true
                    text: "Şifreyi değiştir"
                    textFormat: Text.PlainText
                    font: Style.bodyLarge
                    color: Style.colors.onSurface
                }
                Icon { name: "chevron"; size: 20; color: Style.colors.onSurfaceVariant }
            }
        }
    }
}
