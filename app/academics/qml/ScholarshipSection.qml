import QtQuick
import Zelvora.Ui

// An icon and a title in the section colour, then one text per line
// (numbered "1. ", bulleted "• " or plain).
Row {
    id: section
    property string icon
    property string title
    property var lines: []
    property bool bulleted: false
    property bool numbered: false
    // Transparent: the theme's primary colour, line texts in the normal colour.
    property color sectionColor: "transparent"
    readonly property bool tinted: sectionColor.a > 0
    readonly property color headColor: tinted ? sectionColor : Style.colors.primary
    property color iconColor: headColor
    spacing: 12
    Icon { name: section.icon; size: 20; color: section.iconColor }
    Column {
        width: section.width - 32
        spacing: 4
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            text: section.title
            textFormat: Text.PlainText
            font: Style.titleSmall
            color: section.headColor
        }
        Repeater {
            model: section.lines
            delegate: Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                required property var modelData
                required property int index
                width: parent.width
                wrapMode: Text.Wrap
                text: (section.numbered ? (index + 1) + ". " : section.bulleted ? "• " : "") + modelData
                textFormat: Text.PlainText
                font: Style.bodyMedium
                color: section.tinted ? section.sectionColor : Style.colors.onSurface
            }
        }
    }
}
