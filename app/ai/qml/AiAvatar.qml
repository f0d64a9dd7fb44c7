import QtQuick
import Zelvora.Ui

// The assistant's round badge.
AiGradientBadge {
    width: 32
    height: 32
    radius: 16
    iconSize: 18
    iconName: "robot"
}
