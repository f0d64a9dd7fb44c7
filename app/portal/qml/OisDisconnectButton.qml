import QtQuick
import Zelvora.Ui
import Zelvora.Scopes

// Removes the portal data of this device after a confirmation; takes no
// space while nothing is connected or cached.
IconButton {
    id: button
    objectName: "oisDisconnect"

    readonly property bool shown: OisScope.connected === true || OisScope.hasData === true
    visible: shown
    width: shown ? implicitWidth : 0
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
