import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Academics

// "GNO hesaplayıcı": terms, course rows, credits and grades; every edit saves at once.
Rectangle {
    id: screen
    objectName: "gpaScreen"
    color: Style.colors.surface

    property alias view: gpa
    GpaView { id: gpa; store: GpaScope }

    function showGradeTable() { gradeTable.open() }

    function confirmDeleteTerm(termId) {
        Dialogs.showConfirmDialog(screen, "Dönem silinsin mi?", gpa.termDeleteText(termId), "Sil", true)
            .then(function (yes) { if (yes) GpaScope.removeTermItem(termId) })
    }

    PageBar {
        id: bar
        width: parent.width
        title: "GNO hesaplayıcı"
        IconButton {
            objectName: "gradeTableButton"
            iconName: "info"
            tooltip: "Not tablosu"
            onClicked: screen.showGradeTable()
        }
    }

    Flickable {
        id: flick
        objectName: "gpaFlick"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight + margin / 2 + 96
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}
        readonly property real margin: width >= 600 ? 32 : 16

        Column {
            id: body
            x: (flick.width - width) / 2
            y: flick.margin / 2
            width: Math.min(900, flick.width - 2 * flick.margin)
            spacing: 0

            // Edits that will not be kept say so here at once, not only on the home page.
            SecureBoxBanner {
                id: storageNotice
                objectName: "gpaStorageNotice"
                width: parent.width
                recordKey: GpaScope.storageKey
            }
            Item { width: 1; height: storageNotice.visible ? 16 : 0 }
            FadeSlideIn {
                width: parent.width
                GpaSummaryCard { width: parent.width; view: gpa }
            }
            Item { width: 1; height: 24 }
            FadeSlideIn {
                width: parent.width
                visible: terms.count === 0
                height: visible ? implicitHeight : 0
                GpaEmptyState { width: parent.width; onAddTerm: GpaScope.addTermItem() }
            }
            Column {
                width: parent.width
                spacing: 16
                Repeater {
                    id: terms
                    model: gpa.terms
                    delegate: FadeSlideIn {
                        id: fadeSlideInDelegate
                        required property int index
                        required property var model
                        width: body.width
                        // A term enters once; a card made again for it does not.
                        delay: model.firstShow ? 80 + 60 * index : 0
                        duration: model.firstShow ? 500 : 0
                        GpaTermCard {
                            width: body.width
                            termId: fadeSlideInDelegate.model.id
                            termName: fadeSlideInDelegate.model.name
                            averageText: fadeSlideInDelegate.model.averageText
                            level: fadeSlideInDelegate.model.level
                            courses: fadeSlideInDelegate.model.courses
                            view: gpa
                            store: GpaScope
                            onDeleteRequested: function (termId) { screen.confirmDeleteTerm(termId) }
                        }
                    }
                }
            }
        }
    }

    RoundButton {
        id: addTermButton
        objectName: "addTerm"
        text: "Dönem ekle"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: addRow.implicitWidth + 40
        height: 56
        radius: 16
        highlighted: true
        font.capitalization: Font.MixedCase
        // The style's own fill is a shader layer, which the software scene
        // graph leaves out: the button would be white on the page.
        background: Item {
            BoxShadow {
                y: 3
                width: parent.width
                height: parent.height
                radius: 16
                blur: 8
                color: Style.alpha(Style.colors.shadow, 0.25)
            }
            Rectangle {
                objectName: "addTermContainer"
                anchors.fill: parent
                radius: 16
                color: Style.colors.primary
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: Style.colors.onPrimary
                    opacity: addTermButton.down ? 0.12 : addTermButton.visualFocus ? 0.12 : addTermButton.hovered ? 0.08 : 0
                }
            }
        }
        contentItem: Row {
            id: addRow
            spacing: 8
            Icon { anchors.verticalCenter: parent.verticalCenter; name: "add"; size: 22; color: Style.colors.onPrimary }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.verticalCenter: parent.verticalCenter
                text: "Dönem ekle"
                font: Style.labelLarge
                color: Style.colors.onPrimary
            }
        }
        onClicked: GpaScope.addTermItem()
    }

    // A deleted row can come back while its snack bar shows; once the bar
    // goes (time, another message, another delete) the row is gone for good.
    property int undoSerial: -1
    property bool offeringUndo: false
    Connections {
        target: gpa
        function onUndoChanged() {
            if (!gpa.canUndo)
                return
            screen.offeringUndo = true
            SnackBar.hide()
            SnackBar.showWithAction(gpa.undoText, "Geri al", function () { gpa.undo() }, 4000)
            screen.undoSerial = SnackBar.serial
            screen.offeringUndo = false
        }
    }
    Connections {
        target: SnackBar
        function onChanged() {
            if (!screen.offeringUndo && gpa.canUndo
                    && (!SnackBar.shown || SnackBar.serial !== screen.undoSerial))
                gpa.dropUndo()
        }
    }
    Component.onDestruction: if (SnackBar.shown && SnackBar.serial === undoSerial) SnackBar.hide()

    Dialog {
        id: gradeTable
        objectName: "gradeTable"
        enter: PopupTransition {}
        exit: PopupTransition { entering: false }
        Overlay.modal: DialogScrim {}
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: "Harf notları"
        padding: 24
        background: Rectangle { radius: 24; color: Style.colors.surfaceContainerHigh }
        header: Label { text: gradeTable.title; font: Style.headlineSmall; color: Style.colors.onSurface; padding: 24; bottomPadding: 0 }
        contentItem: Column {
            spacing: 4
            Repeater {
                model: gpa.gradeTable()
                delegate: Row {
                    id: rowDelegate
                    required property var modelData
                    Text { Accessible.role: Accessible.StaticText; Accessible.name: text; width: 48; text: rowDelegate.modelData.label; font: Style.bodyLarge; color: Style.colors.onSurface }
                    Text { Accessible.role: Accessible.StaticText; Accessible.name: text; text: rowDelegate.modelData.points; font: Style.bodyLarge; color: Style.colors.onSurface }
                }
            }
            Item { width: 1; height: 12 }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: "GNO = Σ(not puanı × kredi) / Σ(kredi)\nNotu girilmemiş dersler hesaba katılmaz."
                font: Style.bodySmall
                color: Style.colors.onSurfaceVariant
            }
        }
        footer: Item {
            implicitHeight: okButton.implicitHeight + 24
            TextButton {
                id: okButton
                objectName: "gradeTableOk"
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.top: parent.top
                text: "Tamam"
                onClicked: gradeTable.accept()
            }
        }
    }
}
