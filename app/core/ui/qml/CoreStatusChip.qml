import QtQuick
import Zelvora.Ui
import QtQuick.Controls

// Bottom of the rail: a dot green when the native core works, with its
// version or failure text in the tooltip.
Item {
    id: chip

    property var status: ({ ok: false, text: "" })
    property bool extended: false

    readonly property bool ok: status && status.ok === true
    readonly property color dotColor: ok ? "#4CAF50" : Style.colors.error
    readonly property string label: Ui.coreStatusLabel(status || {})

    implicitWidth: extended ? row.implicitWidth : 24
    implicitHeight: 24

    Row {
        id: row
        anchors.centerIn: chip.extended ? undefined : parent
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Item {
            width: 10
            height: 10
            anchors.verticalCenter: parent.verticalCenter
            // A glow of the dot's colour at 0.5, blurred 6.
            BoxShadow {
                objectName: "coreGlow"
                anchors.fill: parent
                blur: 6
                radius: 5
                color: Style.alpha(chip.dotColor, 0.5)
            }
            Rectangle {
                objectName: "coreDot"
                anchors.fill: parent
                radius: 5
                color: chip.dotColor
            }
        }
        Text {
            objectName: "coreLabel"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: chip.extended
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            textFormat: Text.PlainText
            font: Style.labelMedium
            color: Style.colors.onSurfaceVariant
        }
    }
    HoverHandler { id: hover }
    Tip {
        objectName: "tip"
        visible: hover.hovered
        text: Ui.coreStatusTooltip(chip.status || {})
    }
}
