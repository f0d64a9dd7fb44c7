import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// A button with one of our icons before its label: filled when highlighted,
// else a text button; `busy` shows a small spinner in the icon's place.
Button {
    id: button
    property string iconName
    property bool busy: false
    font.capitalization: Font.MixedCase
    readonly property color ink: !enabled ? Style.alpha(Style.colors.onSurface, 0.38)
                                          : highlighted ? Style.colors.onPrimary : Style.colors.primary
    contentItem: Row {
        spacing: 8
        BusyIndicator {
            visible: button.busy
            running: visible
            width: 18
            height: 18
            padding: 0
            anchors.verticalCenter: parent.verticalCenter
        }
        Icon {
            visible: !button.busy && button.iconName.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: button.iconName
            size: 18
            color: button.ink
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            font: Style.labelLarge
            color: button.ink
        }
    }
}
