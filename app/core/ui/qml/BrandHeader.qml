import QtQuick
import Qt5Compat.GraphicalEffects

// Top of the rail: the brand square and, extended, the product name.
Item {
    id: header

    property bool extended: false

    implicitWidth: extended ? 200 : 56
    implicitHeight: 52

    Row {
        anchors.verticalCenter: parent.verticalCenter
        x: header.extended ? 0 : (header.width - width) / 2
        spacing: 12

        Item {
            width: 44
            height: 44
            // Shadow of the first brand colour at 0.35, 4 down, blurred 12.
            RectangularGlow {
                objectName: "brandShadow"
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: -4
                glowRadius: 12
                spread: 0
                cornerRadius: 14 + glowRadius
                color: Style.alpha(Style.brandGradient[0], 0.35)
            }
            Rectangle {
                id: shape
                anchors.fill: parent
                radius: 14
                visible: false
            }
            // The brand gradient from the top-left to the bottom-right corner.
            LinearGradient {
                anchors.fill: parent
                source: shape
                start: Qt.point(0, 0)
                end: Qt.point(width, height)
                cached: true
                gradient: Gradient {
                    GradientStop { position: 0; color: Style.brandGradient[0] }
                    GradientStop { position: 1; color: Style.brandGradient[Style.brandGradient.length - 1] }
                }
            }
            Icon {
                anchors.centerIn: parent
                name: "school"
                size: 26
                color: "white"
            }
        }
        Item {
            id: nameBox
            visible: header.extended
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, header.width - 56)
            height: brandName.implicitHeight
            // One line; a name too long fades out at the end.
            readonly property bool overflows: brandName.implicitWidth > width
            Text {
                id: brandName
                objectName: "brandName"
                width: nameBox.width
                visible: !nameBox.overflows
                text: "Zelvora"
                textFormat: Text.PlainText
                font.family: Style.titleMedium.family
                font.pixelSize: Style.titleMedium.pixelSize
                font.weight: Font.ExtraBold
                color: Style.colors.onSurface
                clip: true
            }
            LinearGradient {
                id: fadeMask
                anchors.fill: parent
                visible: false
                start: Qt.point(Math.max(0, width - brandName.font.pixelSize * 1.5), 0)
                end: Qt.point(width, 0)
                gradient: Gradient {
                    GradientStop { position: 0; color: "white" }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            OpacityMask {
                objectName: "brandNameFade"
                anchors.fill: parent
                visible: nameBox.overflows
                source: brandName
                maskSource: fadeMask
            }
        }
    }
}
