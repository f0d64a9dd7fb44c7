pragma Singleton
import QtQuick
import Zelvora.Ui

// Portal dialogs for every screen: each returns a Promise that resolves
// when the dialog has closed.
QtObject {
    // Made on first use: the dialog's file imports this module.
    property Component connectComponent: null

    function showOisConnectDialog(item) {
        if (connectComponent === null)
            connectComponent = Qt.createComponent(Qt.resolvedUrl("OisConnectDialog.qml"))
        return new Promise(function (resolve) {
            var d = connectComponent.createObject(Dialogs.overlayOf(item))
            if (d === null) {
                console.warn(connectComponent.errorString())
                resolve()
                return
            }
            d.finished.connect(function () {
                resolve()
                d.destroy()
            })
            d.open()
        })
    }
}
