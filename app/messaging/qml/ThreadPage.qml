import QtQuick
import Zelvora.Ui
import Zelvora.Messaging

// One conversation as a page over the shell (narrow layout).
Rectangle {
    id: page
    objectName: "threadPage"
    property string key
    color: Style.colors.surface

    ThreadView {
        anchors.fill: parent
        key: page.key
        showBack: true
    }
}
