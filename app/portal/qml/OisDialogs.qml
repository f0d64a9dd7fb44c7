import QtQuick
import Zelvora.Ui

// Portal dialogs for every screen: each returns a Promise that resolves
// when the dialog has closed. Made where it is used (a singleton would be
// loaded by the dialog's own file, which imports this module).
QtObject {
    readonly property Component connectComponent: Component { OisConnectDialog {} }

    function showOisConnectDialog(item) {
        return new Promise(function (resolve) {
            var d = connectComponent.createObject(Dialogs.overlayOf(item))
            d.finished.connect(function () {
                resolve()
                d.destroy()
            })
            d.open()
        })
    }
}
