import QtQuick
import Zelvora.Theme
import Zelvora.Shell
import Zelvora.Root

// The application: the navigation shell inside the theme.
ThemeRoot {
    id: app
    objectName: "application"

    Component.onCompleted: {
        if (Window.window)
            Window.window.title = Root.title
    }

    NavShell {
        id: shell
        anchors.fill: parent
        coreStatus: Root.coreStatus
    }
}
