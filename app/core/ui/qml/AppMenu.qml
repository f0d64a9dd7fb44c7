import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// The menus of the screens: the style's menu on a surface of our own (see
// PopupSurface), opening and closing through Motion.
Menu {
    enter: PopupTransition {}
    exit: PopupTransition { entering: false; scales: false }
    background: PopupSurface {
        implicitWidth: 200
        implicitHeight: 48
    }
}
