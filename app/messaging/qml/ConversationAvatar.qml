import QtQuick
import Zelvora.Ui
import Zelvora.Motion

// A room's emblem or a peer's avatar with the online dot.
Item {
    id: root
    property string kind: "room"
    property string conversationId
    property string initials: "?"
    property bool online: false
    property real size: 44

    width: size
    height: size

    Item {
        objectName: "roomEmblem"
        visible: root.kind === "room"
        anchors.fill: parent
        // The brand gradient from the top-left to the bottom-right corner.
        GradientBox {
            anchors.fill: parent
            radius: root.size * 0.28
            color0: Style.brandGradient[0]
            color1: Style.brandGradient[Style.brandGradient.length - 1]
        }
        Icon {
            anchors.centerIn: parent
            name: root.conversationId === "genel" ? "forum" : "school"
            color: "white"
            size: root.size * 0.5
        }
    }

    InitialsAvatar {
        visible: root.kind !== "room"
        size: root.size
        text: root.initials || "?"
    }

    Rectangle {
        objectName: "onlineDot"
        visible: root.kind !== "room"
        width: Math.max(10, root.size * 0.28)
        height: width
        radius: width / 2
        x: root.size - width + 1
        y: root.size - height + 1
        color: "#22C55E"
        border.width: 2
        border.color: Style.colors.surface
        opacity: root.online ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.duration(300) } }
    }
}
