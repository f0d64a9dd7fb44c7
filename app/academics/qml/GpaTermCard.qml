import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Motion
import "GpaLevel.js" as GpaLevel

// One term: its name, the term average and its course rows.
Card {
    id: card
    property string termId
    property string termName
    property string averageText
    property string level
    property var courses
    property var view
    property var store
    signal deleteRequested(string termId, string name)

    objectName: "gpaTerm_" + termId
    readonly property color levelColor: GpaLevel.color(level, Style.colors)

    Column {
        width: parent.width
        spacing: 0
        Item {
            width: parent.width
            height: 48
            TextField {
                id: nameField
                objectName: "gpaTermName"
                anchors.left: parent.left
                anchors.right: badge.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                placeholderText: "Dönem adı"
                font: Style.titleMedium
                background: Item {}
                Component.onCompleted: text = card.termName
                onTextEdited: card.store.renameTermItem(card.termId, text)
            }
            Rectangle {
                id: badge
                objectName: "gpaTermBadge"
                anchors.right: menuButton.left
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 20
                height: 28
                radius: 14
                color: Style.alpha(card.levelColor, 0.14)
                Behavior on color { ColorAnimation { duration: Motion.duration(250) } }
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: card.averageText
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    color: card.levelColor
                }
            }
            IconButton {
                id: menuButton
                objectName: "gpaTermMenu"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: "moreVert"
                tooltip: "Dönem seçenekleri"
                onClicked: termMenu.open()
                Menu {
                    id: termMenu
                    y: parent.height
                    MenuItem {
                        objectName: "gpaTermDelete"
                        text: "Dönemi sil"
                        onTriggered: {
                            termMenu.close()
                            card.deleteRequested(card.termId, card.termName)
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 12 }
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: card.courses
                delegate: FadeSlideIn {
                    id: fadeSlideInDelegate
                    required property var model
                    width: rows.width
                    duration: 300
                    GpaCourseRow {
                        width: rows.width
                        courseId: fadeSlideInDelegate.model.id
                        courseName: fadeSlideInDelegate.model.name
                        credit: fadeSlideInDelegate.model.credit
                        grade: fadeSlideInDelegate.model.grade
                        termId: card.termId
                        view: card.view
                        store: card.store
                    }
                }
            }
        }
        IconTextButton {
            objectName: "gpaAddCourse"
            iconName: "add"
            text: "Ders ekle"
            onClicked: card.store.addCourseItem(card.termId)
        }
    }
}
