import QtQuick
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Ai

Rectangle {
    id: card
    objectName: "analysisError"
    property string message
    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: Style.colors.errorContainer
    RowLayout {
        id: row
        x: 16
        width: parent.width - 32
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        AiIcon { name: "error"; size: 20; color: Style.colors.onErrorContainer }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: card.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodyMedium
            color: Style.colors.onErrorContainer
        }
    }
}
