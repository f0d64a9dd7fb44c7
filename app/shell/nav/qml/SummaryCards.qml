import QtQuick
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Shell
import Zelvora.Academics
import Zelvora.Theme

// The four summary cards: 4 columns from 900 wide, 2 from 480, else 1.
Flow {
    id: flow

    property var cards: []
    property var selectSection: null
    readonly property int columns: width >= 900 ? 4 : width >= 480 ? 2 : 1
    readonly property real cardWidth: (width - (columns - 1) * spacing) / columns

    spacing: 16

    Component { id: gpaPage; GpaCalculatorScreen {} }

    function tap(card) {
        if (card.section >= 0) {
            if (typeof selectSection === "function")
                selectSection(card.section)
        } else if (card.page === "gpa") {
            Navigator.push(gpaPage)
        }
    }

    Repeater {
        model: flow.cards
        FadeSlideIn {
            id: cell
            required property var modelData
            required property int index
            delay: 180 + 60 * index
            width: flow.cardWidth
            implicitHeight: hover.implicitHeight
            HoverCard {
                id: hover
                objectName: "summaryCard" + cell.index
                width: cell.width
                insets: 20
                action: function () { flow.tap(cell.modelData) }
                accessibleName: cell.modelData.title
                accessibleDescription: cell.modelData.value + ", " + cell.modelData.subtitle
                ColumnLayout {
                    width: hover.width - 40
                    spacing: 0
                    RowLayout {
                        Layout.fillWidth: true
                        IconTile { icon: cell.modelData.icon; tint: cell.modelData.color; size: 44 }
                        Item { Layout.fillWidth: true }
                        Icon { name: "forward"; size: 18; color: Style.colors.onSurfaceVariant }
                    }
                    Item { implicitHeight: 16 }
                    Text {
                        objectName: "summaryValue" + cell.index
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: cell.modelData.value
                        textFormat: Text.PlainText
                        font: Theme.text.headlineMedium
                        color: Style.colors.onSurface
                        elide: Text.ElideRight
                    }
                    Item { implicitHeight: 2 }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: cell.modelData.title
                        textFormat: Text.PlainText
                        font: Style.titleSmall
                        color: Style.colors.onSurface
                        elide: Text.ElideRight
                    }
                    Item { implicitHeight: 2 }
                    Text {
                        objectName: "summarySubtitle" + cell.index
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: cell.modelData.subtitle
                        textFormat: Text.PlainText
                        font: Style.bodySmall
                        color: Style.colors.onSurfaceVariant
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
