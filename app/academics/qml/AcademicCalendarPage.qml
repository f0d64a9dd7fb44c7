import QtQuick
import Zelvora.Ui
import Zelvora.Academics

// The calendar as a page of its own, over the shell.
Rectangle {
    objectName: "academicCalendarPage"
    color: Style.colors.surface
    Row {
        id: bar
        height: 56
        x: 4
        spacing: 8
        IconButton {
            objectName: "pageBack"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "back"
            tooltip: "Geri"
            onClicked: Navigator.pop()
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.verticalCenter: parent.verticalCenter
            text: "Akademik Takvim"
            textFormat: Text.PlainText
            font: Style.titleLarge
            color: Style.colors.onSurface
        }
    }
    AcademicCalendarScreen {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
