import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Theme
import Zelvora.Account
import Zelvora.Admin

// "Kullanıcılar": search on Enter, one row per user (newest account first).
Item {
    id: tab

    readonly property bool canGrantFounder: SessionScope.profileLoaded && SessionScope.badges.indexOf("kurucu") >= 0

    AdminUsersModel { id: vm; objectName: "usersModel" }

    TextField {
        id: search
        objectName: "userSearch"
        y: 16
        x: (tab.width - width) / 2
        width: Math.max(0, Math.min(1000, tab.width - 48))
        Accessible.name: "Kullanıcı adı ya da isim ara…"
        FieldHint { text: "Kullanıcı adı ya da isim ara…" }
        leftPadding: 44
        selectByMouse: true
        background: Rectangle {
            implicitHeight: 48
            radius: 14
            color: "transparent"
            border.width: search.activeFocus ? 2 : 1
            border.color: search.activeFocus ? Style.colors.primary : Style.colors.outline
        }
        Icon {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 20
            color: Style.colors.onSurfaceVariant
        }
        onAccepted: vm.query = text
    }

    AdminAsyncSection {
        anchors.top: search.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        section: vm
        builder: Component {
            AdminTabPage {
                objectName: "usersPage"
                readonly property var rows: vm.value || []
                Text {
                    objectName: "usersEmpty"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: parent.parent && vm.value && vm.value.length === 0
                    text: "Kimse bulunamadı."
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    topPadding: 24
                    font: Style.bodyLarge
                    color: Style.colors.onSurfaceVariant
                }
                Repeater {
                    model: vm.value || []
                    AdminUserRow {
                        required property var modelData
                        entry: modelData
                        section: vm
                        canGrantFounder: tab.canGrantFounder
                    }
                }
            }
        }
    }
}
