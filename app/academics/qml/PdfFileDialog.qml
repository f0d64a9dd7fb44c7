import QtQuick
import QtQuick.Dialogs

// The PDF file dialog: one file of the type group "PDF". `picked` gives the
// file's URL; a cancel gives nothing.
FileDialog {
    id: dialog
    signal picked(url file)
    title: "PDF seç"
    fileMode: FileDialog.OpenFile
    nameFilters: ["PDF (*.pdf)"]
    onAccepted: picked(selectedFile)
}
