import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvora.Ui
import Zelvora.Portal

// Connects when the portal is not connected, else syncs and tells the result.
Button {
    readonly property OisDialogs oisDialogs: OisDialogs {}
    id: button
    objectName: "oisSyncButton"

    readonly property bool busy: OisScope.busy === true
    readonly property bool connected: OisScope.connected === true

    OisSyncAction { id: action; controller: OisScope }

    enabled: !busy
    flat: false
    highlighted: false
    font.capitalization: Font.MixedCase
    Material.background: Style.colors.secondaryContainer
    Material.foreground: Style.colors.onSecondaryContainer
    text: connected ? "Senkronla" : "OİS'e bağlan"

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: Math.max(row.implicitHeight, 20)
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            visible: !button.busy
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: button.connected ? "sync" : "login"
                size: 18
                color: Style.colors.onSecondaryContainer
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textFormat: Text.PlainText
                font: Style.labelLarge
                color: Style.colors.onSecondaryContainer
            }
        }
        BusyIndicator {
            objectName: "oisSyncProgress"
            anchors.centerIn: parent
            width: 22
            height: 22
            visible: button.busy
            running: visible
        }
    }

    onClicked: {
        if (!connected)
            oisDialogs.showOisConnectDialog(button)
        else
            action.sync()
    }
}
