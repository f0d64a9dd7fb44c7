import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// A text field with one of our icons at its start and its label as hint.
TextField {
    id: field
    property string iconName
    property string label

    placeholderText: label
    leftPadding: 44
    selectByMouse: true
    font: Style.bodyLarge
    color: Style.colors.onSurface
    placeholderTextColor: Style.colors.onSurfaceVariant

    Icon {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: field.iconName
        size: 20
        color: field.activeFocus ? Style.colors.primary : Style.colors.onSurfaceVariant
    }
}
