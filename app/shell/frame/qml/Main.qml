import QtQuick
import Zelvora.Theme
import Zelvora.Shell
import Zelvora.Root

// The application: the navigation shell inside the theme.
ThemeRoot {
    id: app
    objectName: "application"

    // The window comes after the root completes (or was there before).
    function applyTitle() {
        if (hostWindow)
            hostWindow.title = Root.title
    }
    onHostWindowChanged: applyTitle()
    Component.onCompleted: applyTitle()

    NavShell {
        id: shell
        anchors.fill: parent
        coreStatus: Root.coreStatus
    }
}
