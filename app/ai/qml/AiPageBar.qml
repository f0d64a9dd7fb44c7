import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui

// The top bar of a pushed AI page: back, title, actions on the right.
Rectangle {
    id: bar

    property string title
    property string backName: "aiBack"
    default property alias actions: actionRow.data

    implicitHeight: 64
    color: Style.colors.surfaceContainer

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 4
        spacing: 4
        AiIconButton {
            objectName: bar.backName
            iconName: "back"
            tooltip: "Geri"
            onClicked: Navigator.pop()
        }
        Text {
            objectName: "pageTitle"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: bar.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Style.titleLarge
            color: Style.colors.onSurface
        }
        Row {
            id: actionRow
            spacing: 4
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
