import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui

// The last request failed: its text and a way to send it again.
Rectangle {
    id: card
    objectName: "chatErrorCard"
    property string text
    signal retry()

    implicitHeight: row.implicitHeight + 20
    radius: 12
    color: Style.colors.errorContainer

    RowLayout {
        id: row
        x: 14
        width: parent.width - 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        AiIcon { name: "error"; size: 20; color: Style.colors.onErrorContainer }
        Text {
            objectName: "chatErrorText"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: card.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodyMedium
            color: Style.colors.onErrorContainer
        }
        TextButton {
            objectName: "chatRetry"
            text: "Tekrar dene"
            // Ink of the error container it stands on.
            contentColor: Style.colors.onErrorContainer
            onClicked: card.retry()
        }
    }
}
