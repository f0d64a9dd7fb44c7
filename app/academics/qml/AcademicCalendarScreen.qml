import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Portal
import Zelvora.Academics

// Every row of the university's calendar page, the next dated one first.
PageHeader {
    id: page
    objectName: "academicCalendarScreen"

    property alias view: calendar
    CalendarView { id: calendar; controller: OisScope }

    title: "2026-2027 Akademik Takvim"
    subtitle: calendar.subtitle
    actions: [
        IconButton {
            objectName: "calendarRefresh"
            iconName: "refresh"
            tooltip: "Yenile"
            enabled: !calendar.busy
            onClicked: calendar.refresh()
        },
        TextButton {
            objectName: "calendarOpenSite"
            iconName: "openInNew"
            text: "Sitede aç"
            onClicked: calendar.openSite()
        }
    ]

    Text {
        objectName: "calendarError"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: calendar.errorText.length > 0 && !calendar.hasRows
        wrapMode: Text.Wrap
        text: calendar.errorText
        textFormat: Text.PlainText
        font: Style.bodyMedium
        color: Style.colors.error
    }
    Item {
        visible: calendar.busy && !calendar.hasRows
        height: visible ? 64 : 0
        Spinner { anchors.centerIn: parent; running: parent.visible }
    }
    Rectangle {
        id: nextCard
        objectName: "calendarNext"
        visible: calendar.next.title !== undefined
        height: visible ? nextRow.implicitHeight + 24 : 0
        radius: 16
        color: Style.colors.secondaryContainer
        Row {
            id: nextRow
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 12
            Icon { name: "flag"; color: Style.colors.onSecondaryContainer; anchors.verticalCenter: parent.verticalCenter }
            Column {
                width: parent.width - 36
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: calendar.next.title || ""
                    textFormat: Text.PlainText
                    font: Style.titleSmall
                    color: Style.colors.onSecondaryContainer
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: calendar.next.subtitle || ""
                    textFormat: Text.PlainText
                    font: Style.bodySmall
                    color: Style.colors.onSecondaryContainer
                }
            }
        }
    }
    // A small gap between the highlighted card and the rows.
    Item {
        width: 1
        height: nextCard.visible ? 12 : 0
    }
    Column {
        spacing: 6
        Repeater {
            model: calendar.rows
            delegate: Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                required property var modelData
                width: parent.width
                wrapMode: Text.Wrap
                opacity: modelData.past ? 0.5 : 1
                text: modelData.text
                textFormat: Text.PlainText
                font: Style.bodyMedium
                color: Style.colors.onSurface
            }
        }
    }

    Component.onCompleted: Qt.callLater(calendar.firstFrame)
}
