import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// A text button with one of our icons before its label.
Button {
    id: button
    property string iconName
    flat: true
    font.capitalization: Font.MixedCase
    contentItem: Row {
        spacing: 8
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.iconName
            size: 18
            color: Style.colors.primary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            font: Style.labelLarge
            color: Style.colors.primary
        }
    }
}
