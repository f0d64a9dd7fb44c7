import QtQuick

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
            BoxShadow {
                objectName: "brandShadow"
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: -4
                blur: 12
                radius: 14
                color: Style.alpha(Style.brandGradient[0], 0.35)
            }
            // The brand gradient from the top-left to the bottom-right corner.
            GradientBox {
                anchors.fill: parent
                radius: 14
                color0: Style.brandGradient[0]
                color1: Style.brandGradient[Style.brandGradient.length - 1]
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
                Accessible.role: Accessible.StaticText
                Accessible.name: text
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
            // The text's own picture, faded over its last one and a half ems.
            ShaderEffectSource {
                id: nameTexture
                sourceItem: nameBox.overflows ? brandName : null
                hideSource: false
                visible: false
                width: nameBox.width
                height: nameBox.height
            }
            GradientMask {
                objectName: "brandNameFade"
                anchors.fill: parent
                visible: nameBox.overflows
                source: nameTexture
                fade: true
                color0: "white"
                color1: Qt.rgba(1, 1, 1, 0.5)
                color2: "transparent"
                from: Qt.point(Math.max(0, width - brandName.font.pixelSize * 1.5), 0)
                to: Qt.point(width, 0)
            }
        }
    }
}
