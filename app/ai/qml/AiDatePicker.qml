import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui

// A date picker dialog over a month grid: days between `firstDate` and
// `lastDate` can be picked; "Tamam" gives the chosen day through `picked`.
Dialog {
    id: picker
    objectName: "aiDatePicker"
    enter: PopupTransition {}
    exit: PopupTransition { entering: false }
    Overlay.modal: DialogScrim {}

    property date firstDate
    property date lastDate
    property date selectedDate
    signal picked(date day)

    property int shownYear: selectedDate.getFullYear()
    property int shownMonth: selectedDate.getMonth()
    // The month and day names come from the Turkish locale, as the C++ texts' do.
    readonly property var turkish: Qt.locale("tr_TR")

    function dayKey(d) { return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate() }
    function allowed(d) { return dayKey(d) >= dayKey(firstDate) && dayKey(d) <= dayKey(lastDate) }
    function moveMonth(step) {
        var m = shownMonth + step
        var y = shownYear + Math.floor(m / 12)
        m = ((m % 12) + 12) % 12
        var firstOfNew = new Date(y, m, 1), lastOfNew = new Date(y, m + 1, 0)
        if (dayKey(lastOfNew) < dayKey(firstDate) || dayKey(firstOfNew) > dayKey(lastDate))
            return
        shownYear = y
        shownMonth = m
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 340
    title: "Tarih seç"
    background: Rectangle {
        radius: 24
        color: Style.colors.surfaceContainerHigh
    }
    // The title without the stock header's square backing over the corners.
    header: Label {
        text: picker.title
        textFormat: Text.PlainText
        font: Style.titleLarge
        color: Style.colors.onSurface
        padding: 24
        bottomPadding: 0
    }
    standardButtons: Dialog.NoButton
    onOpened: { shownYear = selectedDate.getFullYear(); shownMonth = selectedDate.getMonth() }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            AiIconButton { objectName: "datePrev"; iconName: "chevronLeft"; tooltip: "Önceki ay"; onClicked: picker.moveMonth(-1) }
            Text {
                objectName: "dateMonthTitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: picker.turkish.standaloneMonthName(picker.shownMonth) + " " + picker.shownYear
                textFormat: Text.PlainText
                font: Style.titleMedium
                color: Style.colors.onSurface
            }
            AiIconButton { objectName: "dateNext"; iconName: "chevronRight"; tooltip: "Sonraki ay"; onClicked: picker.moveMonth(1) }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
            locale: picker.turkish
            delegate: Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                required property var model
                objectName: "dateWeekday" + model.day
                text: model.shortName
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font: Style.labelMedium
                color: Style.colors.onSurfaceVariant
            }
        }
        MonthGrid {
            id: grid
            Layout.fillWidth: true
            month: picker.shownMonth
            year: picker.shownYear
            locale: picker.turkish
            delegate: AbstractButton {
                required property var model
                id: dayButton
                objectName: "dateDay" + model.year + "-" + (model.month + 1) + "-" + model.day
                readonly property bool inMonth: model.month === grid.month
                readonly property bool selectable: inMonth && picker.allowed(model.date)
                readonly property bool chosen: picker.dayKey(model.date) === picker.dayKey(picker.selectedDate)
                enabled: selectable
                implicitHeight: 38
                background: Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: dayButton.chosen && dayButton.inMonth ? Style.colors.primary
                         : dayButton.hovered ? Style.alpha(Style.colors.onSurface, 0.08) : "transparent"
                }
                contentItem: Text {
                    text: dayButton.model.day
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: Style.bodyMedium
                    opacity: dayButton.inMonth ? (dayButton.selectable ? 1 : 0.38) : 0
                    color: dayButton.chosen && dayButton.inMonth ? Style.colors.onPrimary : Style.colors.onSurface
                }
                hoverEnabled: true
                onClicked: picker.selectedDate = model.date
                Accessible.name: String(model.day)
                Accessible.selectable: true
                Accessible.selected: chosen
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { anchors.fill: undefined; anchors.centerIn: parent; width: 42; height: 42; radius: 21 }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            TextButton {
                objectName: "dateCancel"
                text: "Vazgeç"
                onClicked: picker.reject()
            }
            FilledButton {
                objectName: "dateOk"
                text: "Tamam"
                onClicked: { picker.picked(picker.selectedDate); picker.accept() }
            }
        }
    }
}
