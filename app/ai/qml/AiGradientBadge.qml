import QtQuick
import Zelvora.Ui

// A rounded square (or circle) in the brand gradient with a white icon.
Rectangle {
    id: badge

    property string iconName: "robot"
    property real iconSize: 24

    width: 48
    height: 48
    radius: 12
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Style.brandGradient[0] }
        GradientStop { position: 1; color: Style.brandGradient[Style.brandGradient.length - 1] }
    }
    AiIcon {
        anchors.centerIn: parent
        name: badge.iconName
        size: badge.iconSize
        color: "white"
    }
}
