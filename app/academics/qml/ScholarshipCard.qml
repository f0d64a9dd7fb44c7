import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// One scholarship: name and status chip, provider and amount; expands to its sections.
Card {
    id: card
    property var entry: ({})
    property bool expanded: entry.expanded === true
    signal openSite(url url)
    // A person opened or closed the card (not the first evaluation of expanded).
    signal expandToggled(bool expanded)
    objectName: "scholarship_" + entry.id

    Column {
        width: parent.width
        spacing: 12
        // A button, so that a click gives it focus without the ring.
        AbstractButton {
            id: toggleArea
            objectName: "scholarshipToggle"
            width: parent.width
            height: head.implicitHeight
            background: null
            onClicked: {
                card.expanded = !card.expanded
                card.expandToggled(card.expanded)
            }
            Accessible.name: card.entry.name || ""
            Accessible.description: card.entry.subtitle || ""
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { radius: 8 }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            Column {
                id: head
                width: parent.width - 36
                spacing: 6
                Flow {
                    width: parent.width
                    spacing: 8
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: Math.min(implicitWidth, parent.width)
                        wrapMode: Text.Wrap
                        text: card.entry.name
                        textFormat: Text.PlainText
                        font: Style.titleMedium
                        color: Style.colors.onSurface
                    }
                    ScholarshipStatusChip { text: card.entry.chip; tone: card.entry.chipTone }
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: card.entry.subtitle
                    textFormat: Text.PlainText
                    font: Style.bodyMedium
                    color: Style.colors.onSurfaceVariant
                }
            }
            Icon {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: card.expanded ? "arrowUp" : "arrowDown"
                size: 20
                color: Style.colors.onSurfaceVariant
            }
        }
        Column {
            objectName: "scholarshipDetails"
            visible: card.expanded
            width: parent.width
            spacing: 12
            Repeater {
                model: card.expanded ? card.entry.sections : []
                delegate: ScholarshipSection {
                    required property var modelData
                    width: parent.width
                    icon: modelData.icon
                    title: modelData.title
                    lines: modelData.lines
                    numbered: modelData.style === "number"
                    bulleted: modelData.style === "bullet"
                    sectionColor: modelData.error ? Style.colors.error : "transparent"
                }
            }
            TextButton {
                objectName: "scholarshipSite"
                iconName: "openInNew"
                text: "Resmî siteye git"
                onClicked: card.openSite(card.entry.url)
            }
        }
    }
}
