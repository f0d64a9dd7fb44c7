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
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: -4
                radius: 14
                color: Style.alpha(Style.brandGradient[0], 0.35)
                opacity: 0.6
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Style.brandGradient[0] }
                    GradientStop { position: 1; color: Style.brandGradient[Style.brandGradient.length - 1] }
                }
                Icon {
                    anchors.centerIn: parent
                    name: "school"
                    size: 26
                    color: "white"
                }
            }
        }
        Text {
            objectName: "brandName"
            visible: header.extended
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, header.width - 56)
            text: "Zelvora"
            textFormat: Text.PlainText
            font.pixelSize: Style.titleMedium.pixelSize
            font.weight: Font.ExtraBold
            color: Style.colors.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
