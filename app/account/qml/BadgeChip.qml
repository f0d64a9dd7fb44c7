import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Account
import Zelvora.Motion

// One badge as a gradient pill; the founder's badge carries a moving sheen.
Item {
    id: chip

    property string badgeId
    property bool compact: false

    readonly property var badgeStyle: BadgeStyles.style(badgeId)
    readonly property real textSize: compact ? 10.5 : 12
    readonly property real iconSize: compact ? 12.5 : 14
    readonly property real padX: compact ? 6 : 8
    readonly property real padY: compact ? 1.5 : 3

    function iconFor(id) {
        return id === "kurucu" ? "premium" : id === "gelistirici" ? "code" : id === "admin" ? "shield" : "tag"
    }

    implicitWidth: iconSize + row.spacing + label.implicitWidth + 2 * padX
    implicitHeight: Math.max(label.implicitHeight, iconSize) + 2 * padY

    BoxShadow {
        // Shadow in the start colour, 2 below, blur 6.
        width: pill.width
        height: pill.height
        y: 2
        radius: height / 2
        blur: 6
        color: Style.alpha(chip.badgeStyle.start, 0.35)
    }
    Rectangle {
        id: pill
        anchors.fill: parent
        radius: height / 2
        clip: true
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: chip.badgeStyle.start }
            GradientStop { position: 1; color: chip.badgeStyle.end }
        }
        Loader {
            anchors.fill: parent
            active: chip.badgeId === "kurucu"
            sourceComponent: Sheen { period: 3600 }
        }
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.iconFor(chip.badgeId)
            size: chip.iconSize
            color: "white"
        }
        Text {
            id: label
            objectName: "badgeChipLabel"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, chip.width - 2 * chip.padX - chip.iconSize - row.spacing))
            text: chip.badgeStyle.label
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: chip.textSize
            font.weight: Font.Bold
            lineHeight: 1.2
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    HoverHandler { id: hover }
    // Not for a chip out of any window (a list delegate put aside while hovered).
    Tip {
        visible: hover.hovered && chip.Window.window !== null
        text: chip.badgeStyle.label
    }
}
