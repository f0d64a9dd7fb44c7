import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Zelvora.Ui
import Zelvora.Theme

// The brand-gradient card at the top of home: date, greeting, welcome line.
Item {
    id: card

    property string dateLine
    property string greeting
    property bool showSchoolIcon: true

    implicitHeight: column.implicitHeight + 56

    // A soft shadow in the first brand colour, 12 below.
    Repeater {
        model: 4
        Rectangle {
            required property int index
            readonly property real spread: 4 + index * 6
            x: -spread / 2; y: 12 - spread / 2 + 4
            width: card.width + spread; height: card.height + spread - 8
            radius: 28 + spread / 2
            color: Style.alpha(Style.brandGradient[0], 0.25 / 4)
        }
    }

    BrandBox {
        anchors.fill: parent
        radius: 28
    }

    Item {
        anchors.fill: parent
        clip: true
        // The large circle reaches over the top-right corner, and on a low
        // card over the bottom-right one too: a corner piece outside the
        // rounded edge that lies inside the circle is cut out again
        // (odd-even fill).
        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeWidth: -1
                fillColor: Qt.rgba(1, 1, 1, 0.08)
                fillRule: ShapePath.OddEvenFill
                PathSvg {
                    path: {
                        var w = card.width, h = card.height, cx = w - 70, cy = 50, r = 130
                        function inside(x, y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r }
                        var p = "M " + (cx - r) + " " + cy + " A " + r + " " + r + " 0 1 1 " + (cx + r) + " " + cy
                              + " A " + r + " " + r + " 0 1 1 " + (cx - r) + " " + cy + " Z"
                              + " M " + (w - 28) + " 0 L " + w + " 0 L " + w + " 28 A 28 28 0 0 0 " + (w - 28) + " 0 Z"
                        if (inside(w, h) && inside(w - 28, h) && inside(w, h - 28))
                            p += " M " + w + " " + (h - 28) + " L " + w + " " + h + " L " + (w - 28) + " " + h
                               + " A 28 28 0 0 0 " + w + " " + (h - 28) + " Z"
                        return p
                    }
                }
            }
        }
        Rectangle {
            width: 200; height: 200; radius: 100
            x: parent.width - 80 - width
            y: parent.height + 100 - height
            color: Qt.rgba(1, 1, 1, 0.06)
        }
        Icon {
            visible: card.showSchoolIcon
            name: "school"
            size: 96
            color: Qt.rgba(1, 1, 1, 0.22)
            anchors.right: parent.right
            anchors.rightMargin: 32
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    ColumnLayout {
        id: column
        x: 28
        y: 28
        width: parent.width - 56
        spacing: 8
        Text {
            objectName: "greetingDate"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: card.dateLine
            textFormat: Text.PlainText
            font.family: Theme.text.labelMedium.family
            font.pixelSize: Theme.text.labelMedium.pixelSize
            font.weight: 600
            font.letterSpacing: 1.2
            color: Qt.rgba(1, 1, 1, 0.8)
        }
        Row {
            Text {
                objectName: "greetingText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.verticalCenter: parent.verticalCenter
                text: card.greeting
                textFormat: Text.PlainText
                font: Theme.text.headlineMedium
                color: "white"
            }
            WavingHand { anchors.verticalCenter: parent.verticalCenter }
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            Layout.maximumWidth: 460
            text: "Zelvora'na hoş geldin. Dersler, sınavlar ve notların tek yerde."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodyLarge
            color: Qt.rgba(1, 1, 1, 0.9)
        }
    }
}
