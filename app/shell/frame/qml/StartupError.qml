import QtQuick
// Its Accessible stand-in where Qt has no accessibility.
import Zelvora.Ui

// Shown instead of the application when start-up fails.
Window {
    id: window
    objectName: "startupError"

    property string heading
    property string reason

    title: "Zelvora"
    width: 480
    height: content.implicitHeight + 48
    color: "#ffffff"

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 12

        Text {
            objectName: "heading"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: window.heading
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.bold: true
            color: "#b3261e"
        }
        Text {
            objectName: "reason"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            text: window.reason
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: "#1c1b1f"
        }
        Rectangle {
            id: closeButton
            objectName: "closeButton"
            anchors.right: parent.right
            width: label.implicitWidth + 32
            height: 36
            radius: 18
            color: area.pressed ? "#4a3fb0" : "#5b4fd6"
            activeFocusOnTab: true
            focus: true
            Keys.onReturnPressed: window.close()
            Keys.onEnterPressed: window.close()
            Keys.onSpacePressed: window.close()
            Text {
                id: label
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.centerIn: parent
                text: "Kapat"
                textFormat: Text.PlainText
                color: "#ffffff"
                font.pixelSize: 14
            }
            MouseArea {
                id: area
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: window.close()
            }
        }
    }
}
