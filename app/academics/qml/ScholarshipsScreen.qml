import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Academics

// "Burslar": the built-in catalogue, open ones first, with two filters.
Rectangle {
    id: screen
    objectName: "scholarshipsScreen"
    color: Style.colors.surface

    property alias view: catalogue
    ScholarshipsView { id: catalogue }

    PageBar {
        id: bar
        width: parent.width
        title: "Burslar"
    }

    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight + 2 * margin
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}
        readonly property real margin: width >= 600 ? 32 : 16

        Column {
            id: body
            x: (flick.width - width) / 2
            y: flick.margin / 2
            width: Math.min(900, flick.width - 2 * flick.margin)
            spacing: 12

            FadeSlideIn {
                width: parent.width
                Card {
                    width: parent.width
                    color: Style.colors.primaryContainer
                    Row {
                        width: parent.width
                        spacing: 12
                        Icon { name: "school"; size: 28; color: Style.colors.onPrimaryContainer }
                        Text {
                            objectName: "scholarshipBanner"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width - 40
                            anchors.verticalCenter: parent.verticalCenter
                            wrapMode: Text.Wrap
                            text: catalogue.banner
                            textFormat: Text.PlainText
                            font: Style.bodyLarge
                            color: Style.colors.onPrimaryContainer
                        }
                    }
                }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                wrapMode: Text.Wrap
                text: catalogue.dataNote
                textFormat: Text.PlainText
                font: Style.bodySmall
                color: Style.colors.onSurfaceVariant
            }
            Flow {
                width: parent.width
                spacing: 8
                Chip {
                    objectName: "filterOpen"
                    text: "Sadece başvurusu açık olanlar"
                    checkable: true
                    onToggled: catalogue.onlyOpen = checked
                }
                Chip {
                    id: privateFilter
                    objectName: "filterPrivate"
                    hoverEnabled: true
                    text: "Vakıf üniversitesine uygun"
                    checkable: true
                    Tip {
                        visible: privateFilter.hovered
                        text: "Sadece devlet üniversitesi öğrencilerine verilenleri gizler"
                    }
                    onToggled: catalogue.privateFriendly = checked
                }
            }
            Text {
                objectName: "scholarshipsNone"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: cards.count === 0
                width: parent.width
                topPadding: 24
                bottomPadding: 24
                horizontalAlignment: Text.AlignHCenter
                text: "Bu filtreye uyan burs yok."
                font: Style.bodyLarge
                color: Style.colors.onSurfaceVariant
            }
            // Cards are kept by entry id: a filter adds and removes cards, and
            // an opened or closed card stays so when a filter brings it back.
            Repeater {
                id: cards
                model: catalogue.cards
                delegate: FadeSlideIn {
                    id: cell
                    required property var model
                    required property int index
                    width: body.width
                    // The entrance plays on a card's first appearance only.
                    delay: model.firstShow ? 60 * (index + 1) : 0
                    duration: model.firstShow ? 500 : 0
                    ScholarshipCard {
                        width: body.width
                        entry: cell.model
                        onExpandToggled: function (on) { catalogue.setExpanded(cell.model.id, on) }
                        onOpenSite: function (url) { catalogue.openSite(url) }
                    }
                }
            }
            ScholarshipTipsCard { width: parent.width; tips: catalogue.tips }
            Item { width: 1; height: 16 }
        }
    }
}
