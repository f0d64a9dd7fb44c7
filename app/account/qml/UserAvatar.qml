import QtQuick
import QtQuick.Shapes
import Zelvora.Ui
import Zelvora.Account

// The round avatar: the profile's initials on the brand gradient, or a
// person icon while there is no profile.
Item {
    id: avatar

    // Empty: no profile (person icon).
    property string initials
    property real size: 40

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: avatar.size; y2: avatar.size
                GradientStop { position: 0; color: Style.brandGradient[0] }
                GradientStop { position: 1; color: Style.brandGradient[Style.brandGradient.length - 1] }
            }
            PathAngleArc {
                centerX: avatar.size / 2; centerY: avatar.size / 2
                radiusX: avatar.size / 2; radiusY: avatar.size / 2
                startAngle: 0; sweepAngle: 360
            }
        }
    }
    Text {
        objectName: "avatarInitials"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        anchors.centerIn: parent
        visible: avatar.initials.length > 0
        text: avatar.initials
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: Math.max(1, avatar.size * 0.38)
        font.weight: Font.Bold
    }
    Icon {
        objectName: "avatarPerson"
        anchors.centerIn: parent
        visible: avatar.initials.length === 0
        name: "person"
        color: "white"
        size: avatar.size * 0.55
    }
}
