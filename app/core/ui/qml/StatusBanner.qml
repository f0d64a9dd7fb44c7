import QtQuick
import QtQuick.Layouts

// An inline message: error-container colours for errors, else secondary-container.
Rectangle {
    id: banner

    property string message
    property bool isError: false

    implicitHeight: row.implicitHeight + 24
    implicitWidth: 320
    radius: 16
    color: isError ? Style.colors.errorContainer : Style.colors.secondaryContainer

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Icon {
            name: banner.isError ? "error" : "check"
            color: banner.isError ? Style.colors.onErrorContainer : Style.colors.onSecondaryContainer
            Layout.alignment: Qt.AlignTop
        }
        Text {
            objectName: "bannerText"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: banner.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodyMedium
            color: banner.isError ? Style.colors.onErrorContainer : Style.colors.onSecondaryContainer
            Layout.fillWidth: true
        }
    }
}
