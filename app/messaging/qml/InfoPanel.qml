import QtQuick
import Zelvora.Ui
import Zelvora.Motion

// A centred explanation with one filled button.
Flickable {
    id: panel
    property string icon: "info"
    property string title
    property string text
    property string buttonLabel
    signal activated()

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 48)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    FadeSlideIn {
        width: Math.min(360, panel.width - 48)
        height: column.implicitHeight
        x: (panel.width - width) / 2
        y: (panel.contentHeight - height) / 2
        duration: 500

        Column {
            id: column
            width: parent.width
            spacing: 12

            IconTile {
                anchors.horizontalCenter: parent.horizontalCenter
                icon: panel.icon
                tint: Style.colors.primary
                size: 56
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: panel.title
                textFormat: Text.PlainText
                font: Style.titleLarge
                color: Style.colors.onSurface
            }
            Text {
                objectName: "infoPanelText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: panel.text
                textFormat: Text.PlainText
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
            Item { width: 1; height: 4 }
            FilledButton {
                objectName: "infoPanelButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: panel.buttonLabel
                onClicked: panel.activated()
            }
        }
    }
}
