import QtQuick
import QtQuick.Controls

// A scroll view with the screens' scroll bars, which fade through Motion.
ScrollView {
    id: view

    ScrollBar.vertical: AppScrollBar {
        parent: view
        x: view.mirrored ? 0 : view.width - width
        y: view.topPadding
        height: view.availableHeight
        active: view.ScrollBar.horizontal.active
    }
    ScrollBar.horizontal: AppScrollBar {
        parent: view
        x: view.leftPadding
        y: view.height - height
        width: view.availableWidth
        active: view.ScrollBar.vertical.active
    }
}
