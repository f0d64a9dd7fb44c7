import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Portal
import Zelvora.Academics

// The exams section: results per course, with the exam timetable or the
// calendar's exam dates above them.
PageHeader {
    id: page
    objectName: "examResultsScreen"

    property alias view: exams
    ExamResultsView { id: exams; controller: OisScope }

    title: "Sınav Sonuçları"
    subtitle: exams.subtitle
    actions: [
        TextButton {
            objectName: "openCalendar"
            iconName: "eventNote"
            text: "Akademik takvim"
            onClicked: Navigator.push(calendarPage)
        },
        OisSyncButton {}
    ]

    FadeSlideIn {
        visible: exams.firstCard.length > 0
        height: visible ? implicitHeight + 16 : 0
        Loader {
            width: parent.width
            sourceComponent: exams.firstCard === "schedule" ? scheduleCard
                           : exams.firstCard === "calendar" ? datesCard : null
        }
    }
    Component { id: calendarPage; AcademicCalendarPage {} }
    Component { id: scheduleCard; ExamScheduleCard { view: exams } }
    Component { id: datesCard; UpcomingExamDatesCard { events: exams.upcomingDates } }

    Column {
        visible: exams.results.length > 0
        height: visible ? implicitHeight : 0
        spacing: 10
        Repeater {
            model: exams.results
            delegate: FadeSlideIn {
                id: fadeSlideInDelegate
                required property var modelData
                required property int index
                width: parent.width
                delay: 60 * index
                Card {
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 6
                        Row {
                            width: parent.width
                            spacing: 8
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                anchors.verticalCenter: parent.verticalCenter
                                text: fadeSlideInDelegate.modelData.code
                                textFormat: Text.PlainText
                                font: Style.titleSmall
                                color: Style.colors.primary
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - x - chip.width - 8
                                text: fadeSlideInDelegate.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Style.titleSmall
                                color: Style.colors.onSurface
                            }
                            Rectangle {
                                id: chip
                                objectName: "resultChip"
                                property string label: fadeSlideInDelegate.modelData.announced ? "Açıklandı" : "Bekleniyor"
                                anchors.verticalCenter: parent.verticalCenter
                                width: chipText.implicitWidth + 16
                                height: 24
                                radius: 12
                                color: fadeSlideInDelegate.modelData.announced ? Qt.rgba(0.298, 0.686, 0.314, 0.15) : Style.colors.secondaryContainer
                                Text {
                                    id: chipText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    anchors.centerIn: parent
                                    text: chip.label
                                    textFormat: Text.PlainText
                                    font: Style.labelMedium
                                    color: Style.colors.onSurface
                                }
                            }
                        }
                        Repeater {
                            model: fadeSlideInDelegate.modelData.rows
                            delegate: Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                required property string modelData
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: modelData
                                textFormat: Text.PlainText
                                font: Style.bodyMedium
                                color: Style.colors.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        }
    }

    EmptyStateMessage {
        objectName: "examsEmpty"
        visible: exams.results.length === 0
        height: visible ? implicitHeight : 0
        icon: "assignment"
        text: "OİS'e bağlan, sınav sonuçların burada görünsün."
    }

    Component.onCompleted: Qt.callLater(exams.firstFrame)
}
