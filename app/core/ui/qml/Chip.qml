import QtQuick
import QtQuick.Controls

// A filter or choice chip; `checkable` chips toggle `checked`.
AbstractButton {
    id: chip

    property string iconName
    implicitHeight: 32
    implicitWidth: row.implicitWidth + 24
    hoverEnabled: true
    Keys.onReturnPressed: { if (checkable) toggle(); clicked() }
    Keys.onEnterPressed: { if (checkable) toggle(); clicked() }

    FocusRing { radius: Style.chip.stadium ? height / 2 + 3 : 11 }

    // Filled in the secondary container, a stadium without border; a checked
    // chip carries a check mark, a hovered one a light veil.
    background: Rectangle {
        objectName: "chipBackground"
        radius: Style.chip.stadium ? height / 2 : 8
        color: Style.chip.color
        border.width: Style.chip.borderWidth
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Style.alpha(Style.chip.labelColor, chip.pressed ? 0.12 : chip.hovered ? 0.08 : 0)
        }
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
                color: Style.chip.labelColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                textFormat: Text.PlainText
                font: Style.chip.labelFont
                color: Style.chip.labelColor
            }
        }
    }
}
