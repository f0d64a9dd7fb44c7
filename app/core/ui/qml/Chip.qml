import QtQuick
import QtQuick.Controls

// A filter or choice chip; `checkable` chips toggle `checked`.
AbstractButton {
    id: chip

    property string iconName
    implicitHeight: 32
    implicitWidth: row.implicitWidth + 24
    hoverEnabled: true

    background: Rectangle {
        radius: 8
        color: chip.checked ? Style.colors.secondaryContainer
             : chip.hovered ? Style.alpha(Style.colors.onSurface, 0.08) : "transparent"
        border.width: chip.checked ? 0 : 1
        border.color: Style.colors.outlineVariant
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Icon {
                visible: chip.checked || chip.iconName.length > 0
                name: chip.checked ? "check" : chip.iconName
                size: 16
                color: chip.checked ? Style.colors.onSecondaryContainer : Style.colors.onSurfaceVariant
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                textFormat: Text.PlainText
                font: Style.labelLarge
                color: chip.checked ? Style.colors.onSecondaryContainer : Style.colors.onSurfaceVariant
            }
        }
    }
}
