import QtQuick
import Zelvora.Ui

// The shared PDF file dialog as a picker for other screens.
// Made where it is used.
QtObject {
    readonly property Component dialog: Component { PdfFileDialog {} }

    // Resolves with {name, path} of the picked file, or null when cancelled.
    function pickPdfFile(item) {
        return new Promise(function (resolve) {
            var d = dialog.createObject(Dialogs.overlayOf(item))
            d.picked.connect(function (file) {
                resolve(Ui.pickedFile(file))
                d.destroy()
            })
            d.rejected.connect(function () {
                resolve(null)
                d.destroy()
            })
            d.open()
        })
    }
}
