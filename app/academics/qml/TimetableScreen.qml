import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Portal
import Zelvora.Academics

// The schedule section: the week as last synced from the portal.
PageHeader {
    id: page
    objectName: "timetableScreen"

    property alias view: timetable
    TimetableView { id: timetable; controller: OisScope }

    title: "Ders Programı"
    subtitle: timetable.subtitle
    actions: [
        OisDisconnectButton {},
        OisSyncButton {}
    ]

    EmptyStateMessage {
        objectName: "timetableEmpty"
        visible: !timetable.hasSlots
        height: visible ? implicitHeight : 0
        icon: "calendar"
        text: "OİS'e bağlan, haftalık programın burada görünsün."
    }

    Column {
        visible: timetable.hasSlots
        height: visible ? implicitHeight : 0
        spacing: 0

        FadeSlideIn {
            width: parent.width
            visible: timetable.nextClass.title !== undefined
            height: visible ? implicitHeight : 0
            NextClassCard { width: parent.width; next: timetable.nextClass }
        }
        Item { width: 1; height: 16 }
        FadeSlideIn {
            width: parent.width
            delay: 80
            WeekGrid { width: parent.width; days: timetable.days }
        }
        Item { width: 1; height: timetable.courses.length > 0 ? 24 : 0 }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            // The column leaves it out while hidden.
            visible: timetable.courses.length > 0
            text: "Derslerim"
            textFormat: Text.PlainText
            font: Style.titleMedium
            color: Style.colors.onSurface
        }
        Item { width: 1; height: timetable.courses.length > 0 ? 8 : 0 }
        Column {
            width: parent.width
            spacing: 8
            Repeater {
                model: timetable.courses
                delegate: FadeSlideIn {
                    id: fadeSlideInDelegate
                    required property var modelData
                    required property int index
                    width: parent.width
                    delay: 120 + 60 * index
                    Card {
                        width: parent.width
                        Row {
                            width: parent.width
                            spacing: 12
                            Rectangle {
                                width: 40
                                height: 40
                                radius: 20
                                color: Style.colors.secondaryContainer
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    anchors.centerIn: parent
                                    text: fadeSlideInDelegate.modelData.badge
                                    textFormat: Text.PlainText
                                    font: Style.labelLarge
                                    color: Style.colors.onSecondaryContainer
                                }
                                HoverHandler { id: badgeHover }
                                Tip {
                                    visible: badgeHover.hovered
                                    text: fadeSlideInDelegate.modelData.tooltip
                                }
                            }
                            Column {
                                width: parent.width - 52
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    width: parent.width
                                    text: fadeSlideInDelegate.modelData.title
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: Style.titleSmall
                                    color: Style.colors.onSurface
                                }
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    width: parent.width
                                    text: fadeSlideInDelegate.modelData.subtitle
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: Style.bodySmall
                                    color: Style.colors.onSurfaceVariant
                                }
                            }
                        }
                    }
                }
            }
        }
        Item { width: 1; height: timetable.advisor.length > 0 ? 8 : 0 }
        Text {
            objectName: "advisorLine"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: timetable.advisor.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: "Danışman: " + timetable.advisor
            textFormat: Text.PlainText
            font: Style.bodyMedium
            color: Style.colors.onSurfaceVariant
        }
    }
}
