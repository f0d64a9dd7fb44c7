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
                Accessible.name: "Dönem adı"
                anchors.left: parent.left
                anchors.right: badge.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                FieldHint { text: "Dönem adı" }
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
                width: Math.max(badgeText.implicitWidth, leavingText.opacity > 0 ? leavingText.implicitWidth : 0) + 20
                height: 28
                radius: 14
                color: Style.alpha(card.levelColor, 0.14)
                Behavior on color { ColorAnimation { duration: Motion.duration(250) } }
                // A new average cross-fades with the one it replaces.
                Text {
                    id: leavingText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.centerIn: parent
                    opacity: 0
                    textFormat: Text.PlainText
                    font: badgeText.font
                    color: card.levelColor
                }
                Text {
                    id: badgeText
                    objectName: "gpaTermBadgeText"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.centerIn: parent
                    text: card.averageText
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    color: card.levelColor
                    property string shown
                    onTextChanged: {
                        if (shown.length === 0) {
                            shown = text
                            return
                        }
                        leavingText.text = shown
                        shown = text
                        badgeFade.restart()
                    }
                }
                ParallelAnimation {
                    id: badgeFade
                    NumberAnimation { target: leavingText; property: "opacity"; from: 1; to: 0; duration: Motion.duration(200) }
                    NumberAnimation { target: badgeText; property: "opacity"; from: 0; to: 1; duration: Motion.duration(200) }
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
                AppMenu {
                    id: termMenu
                    y: parent.height
                    AppMenuItem {
                        id: deleteTerm
                        objectName: "gpaTermDelete"
                        text: "Dönemi sil"
                        contentItem: Row {
                            spacing: 12
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "delete"
                                size: 20
                                color: Style.colors.onSurfaceVariant
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: deleteTerm.text
                                textFormat: Text.PlainText
                                font: Style.bodyLarge
                                color: Style.colors.onSurface
                            }
                        }
                        onTriggered: {
                            termMenu.close()
                            card.deleteRequested(card.termId, card.termName)
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 12 }
        // The rows' height follows them over 250 ms, from the top.
        Item {
            width: parent.width
            height: rows.implicitHeight
            clip: heightMotion.running
            Behavior on height {
                NumberAnimation {
                    id: heightMotion
                    duration: Motion.duration(250)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0]
                }
            }
            Column {
                id: rows
                width: parent.width
                Repeater {
                    model: card.courses
                    delegate: FadeSlideIn {
                        id: fadeSlideInDelegate
                        required property var model
                        width: rows.width
                        // A row back from an undo does not enter again.
                        duration: model.firstShow ? 300 : 0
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
        }
        TextButton {
            objectName: "gpaAddCourse"
            iconName: "add"
            text: "Ders ekle"
            onClicked: card.store.addCourseItem(card.termId)
        }
    }
}
