import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// The filled action button of the console's dialogs: primary, or the error
// colour when destructive; greyed while disabled.
Button {
    FocusRing { radius: 23 }
    id: button
    property bool destructive: false
    font.capitalization: Font.MixedCase
    contentItem: Label {
        text: button.text
        textFormat: Text.PlainText
        font: Style.labelLarge
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: !button.enabled ? Style.alpha(Style.colors.onSurface, 0.38)
             : button.destructive ? Style.colors.onError : Style.colors.onPrimary
    }
    background: Rectangle {
        implicitHeight: 40
        implicitWidth: 96
        radius: 20
        color: !button.enabled ? Style.alpha(Style.colors.onSurface, 0.12)
             : button.destructive ? Style.colors.error : Style.colors.primary
    }
}
