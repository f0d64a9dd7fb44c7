import QtQuick
import Zelvora.Ui
import QtQuick.Layouts

// How the local encryption stands, whenever it is not plainly fine. Takes no
// space when there is nothing to say or no box in scope. With a recordKey it
// speaks only of that record, beside the screen that edits it: whether the
// edits are kept.
Item {
    id: banner

    property string recordKey: ""
    readonly property var box: AppScope.box
    // Re-read whenever the box notifies.
    readonly property var content: {
        AppScope.revision
        return recordKey.length > 0 ? Ui.recordNotice(AppScope.box, recordKey) : Ui.secureBoxBanner(AppScope.box)
    }

    visible: content.visible
    implicitHeight: content.visible && card.item ? card.item.implicitHeight : 0
    implicitWidth: content.visible ? 320 : 0

    // Made only while there is something to say.
    Loader {
        id: card
        anchors.left: parent.left
        anchors.right: parent.right
        active: banner.content.visible
        sourceComponent: Rectangle {
            implicitHeight: row.implicitHeight + 24
            radius: 16
            color: Style.colors.errorContainer
            RowLayout {
                id: row
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                Icon { name: "shield"; color: Style.colors.onErrorContainer }
                Text {
                    objectName: "secureBoxBannerText"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: banner.content.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Style.bodyMedium
                    color: Style.colors.onErrorContainer
                }
                TextButton {
                    objectName: "secureBoxResetButton"
                    visible: banner.content.showReset
                    text: "Sıfırla"
                    contentColor: Style.colors.onErrorContainer
                    onClicked: Dialogs.confirmSecureBoxReset(banner, banner.box)
                }
            }
        }
    }
}
