import QtQuick
import QtQuick.Layouts
import Zelvora.Ui

// A neutral page for a section whose content is not available: its icon,
// its name and, for the portal sections, what will appear here.
Item {
    id: page

    property string icon: "info"
    property string title
    property string text

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(page.width - 48, 440)
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 72; height: 72; radius: 22
            color: Style.alpha(Style.colors.primary, 0.14)
            Icon { anchors.centerIn: parent; name: page.icon; size: 40; color: Style.colors.primary }
        }
        Text {
            objectName: "placeholderTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: page.title
            textFormat: Text.PlainText
            font: Style.titleLarge
            color: Style.colors.onSurface
        }
        Text {
            objectName: "placeholderText"
            Layout.fillWidth: true
            visible: page.text.length > 0
            horizontalAlignment: Text.AlignHCenter
            text: page.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodyMedium
            color: Style.colors.onSurfaceVariant
        }
    }
}
