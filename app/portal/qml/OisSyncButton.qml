import QtQuick
import Zelvora.Ui
import Zelvora.Portal

// Connects when the portal is not connected, else syncs and tells the
// result. Tonal; while busy disabled, a small spinner in its icon's place.
TonalButton {
    readonly property OisDialogs oisDialogs: OisDialogs {}
    id: button
    objectName: "oisSyncButton"

    readonly property bool connected: OisScope.connected === true

    OisSyncAction { id: action; controller: OisScope }

    busy: OisScope.busy === true
    enabled: !busy
    busyObjectName: "oisSyncProgress"
    iconName: connected ? "sync" : "login"
    text: connected ? "Senkronla" : "OİS'e bağlan"

    onClicked: {
        if (!connected)
            oisDialogs.showOisConnectDialog(button)
        else
            action.sync()
    }
}
