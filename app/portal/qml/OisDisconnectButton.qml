import QtQuick
import Zelvora.Ui
import Zelvora.Portal

// Removes the portal data of this device after a confirmation; takes no
// space while nothing is connected or cached. Not while a portal operation
// runs: its result would land on data the user just removed.
IconButton {
    id: button
    objectName: "oisDisconnect"

    readonly property bool shown: OisScope.connected === true || OisScope.hasData === true
    visible: shown
    width: shown ? implicitWidth : 0
    enabled: OisScope.busy !== true
    opacity: enabled ? 1 : 0.38
    iconName: "linkOff"
    tooltip: "OİS bağlantısını kaldır"

    onClicked: {
        Dialogs.showConfirmDialog(button, "OİS bağlantısı kaldırılsın mı?",
                                  "Bu cihazdaki ders programı, sınav sonuçları ve takvim silinir. OİS hesabına dokunulmaz.",
                                  "Kaldır", false).then(function (yes) {
            if (yes)
                OisScope.disconnectPortal()
        })
    }
}
