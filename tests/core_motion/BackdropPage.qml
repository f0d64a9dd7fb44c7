import QtQuick
import Zelvora.Motion

// A backdrop filling the window, as behind the shell's sections.
BackdropHost {
    property int backdrop: 0
    style: backdrop
    playing: false
}
