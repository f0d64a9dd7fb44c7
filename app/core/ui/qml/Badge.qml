import QtQuick

// A small count on an icon: hidden at 0, the full number otherwise (no cap).
Rectangle {
    id: badge

    property int count: 0

    visible: count > 0
    height: 16
    width: Math.max(16, label.implicitWidth + 8)
    radius: 8
    color: Style.colors.error

    Text {
        id: label
        objectName: "badgeLabel"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        anchors.centerIn: parent
        text: String(badge.count)
        textFormat: Text.PlainText
        font: Style.labelSmall
        color: Style.colors.onError
    }
}
