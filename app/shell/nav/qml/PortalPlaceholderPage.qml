import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Motion

// Shown in place of a portal section while portal features are hidden: the
// section's icon in a gradient disc, its name, what will appear here and a
// "Yakında" chip, centred and scrolling when the window is short.
Flickable {
    id: page
    objectName: "portalPlaceholder"

    property string icon: "info"
    property string title
    property string text

    readonly property real inset: 24
    clip: true
    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 2 * inset)
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: AppScrollBar {}

    Column {
        id: column
        width: Math.min(420, page.width - 2 * page.inset)
        x: (page.width - width) / 2
        y: Math.max(page.inset, (page.height - implicitHeight) / 2)
        spacing: 0

        FadeSlideIn {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 132
            height: 132
            offset: Qt.point(0, 0.15)
            Rectangle {
                width: 132
                height: 132
                radius: 66
                color: Style.alpha(Style.colors.primary, 0.06)
                GradientBox {
                    anchors.centerIn: parent
                    width: 92
                    height: 92
                    radius: 46
                    color0: Style.colors.primaryContainer
                    color1: Style.colors.tertiaryContainer
                }
                Icon {
                    objectName: "placeholderIcon"
                    anchors.centerIn: parent
                    name: page.icon
                    size: 44
                    color: Style.colors.onPrimaryContainer
                }
            }
        }
        Item { width: 1; height: 24 }
        FadeSlideIn {
            width: parent.width
            height: titleText.implicitHeight
            delay: 80
            Text {
                id: titleText
                objectName: "placeholderTitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: page.title
                textFormat: Text.PlainText
                font: Style.headlineSmall
                color: Style.colors.onSurface
            }
        }
        Item { width: 1; height: 8; visible: page.text.length > 0 }
        FadeSlideIn {
            width: parent.width
            height: bodyText.implicitHeight
            visible: page.text.length > 0
            delay: 140
            Text {
                id: bodyText
                objectName: "placeholderText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.5
                text: page.text
                textFormat: Text.PlainText
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
        }
        Item { width: 1; height: 20 }
        FadeSlideIn {
            anchors.horizontalCenter: parent.horizontalCenter
            width: soon.implicitWidth
            height: soon.implicitHeight
            delay: 200
            Chip {
                id: soon
                objectName: "placeholderChip"
                iconName: "clock"
                text: "Yakında"
                Accessible.name: "Yakında"
                // A label, not a control.
                enabled: false
                focusPolicy: Qt.NoFocus
            }
        }
    }
}
