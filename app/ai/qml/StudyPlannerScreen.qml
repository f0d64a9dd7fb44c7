import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Ai

// The study planner: upcoming exams (the portal's and the user's own), the
// daily budget, the two plan makers and the current plan.
Rectangle {
    id: page
    objectName: "studyPlannerScreen"
    color: Style.pageBackground

    readonly property alias planner: plannerModel

    StudyPlannerModel { id: plannerModel }

    function addExam() {
        var d = addDialogComponent.createObject(page, { planner: plannerModel, now: new Date() }) as AddExamDialog
        d.finished.connect(function (text, day) { plannerModel.addExam(text, day) })
        d.open()
    }

    Component {
        id: addDialogComponent
        AddExamDialog {}
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        AiPageBar {
            Layout.fillWidth: true
            title: "Çalışma planı"
            backName: "plannerBack"
        }
        Flickable {
            id: flick
            objectName: "plannerFlick"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: column.implicitHeight + 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: AppScrollBar {}

            ColumnLayout {
                id: column
                x: (flick.width - width) / 2
                y: 24
                width: Math.min(900, flick.width - 32)
                spacing: 14

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: "Sınavların"
                        textFormat: Text.PlainText
                        font: Style.titleLarge
                        color: Style.colors.onSurface
                    }
                    TextButton {
                        objectName: "plannerAddExam"
                        iconName: "add"
                        text: "Sınav ekle"
                        onClicked: page.addExam()
                    }
                }

                Rectangle {
                    objectName: "plannerNoExams"
                    visible: !plannerModel.hasUpcoming
                    Layout.fillWidth: true
                    implicitHeight: noExamText.implicitHeight + 32
                    radius: 12
                    color: Style.colors.surfaceContainerLow
                    border.width: 1
                    border.color: Style.colors.outlineVariant
                    Text {
                        id: noExamText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        x: 16
                        y: 16
                        width: parent.width - 32
                        text: "Yaklaşan sınav yok. OİS'e bağlıysan sınav programı kendiliğinden gelir; gelmediyse \"Sınav ekle\" ile kendin ekleyebilirsin."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Style.bodyMedium
                        color: Style.colors.onSurfaceVariant
                    }
                }

                Column {
                    Layout.fillWidth: true
                    spacing: 14
                Repeater {
                    model: plannerModel.exams
                    FadeSlideIn {
                        id: fadeSlideInDelegate
                        required property int index
                        required property var model
                        width: parent ? parent.width : 0
                        height: examCard.implicitHeight
                        // An exam enters once, not again on every change of the plan.
                        delay: model.firstShow ? 60 * index : 0
                        duration: model.firstShow ? 500 : 0
                        offset: Qt.point(0, 0.06)
                        Rectangle {
                            id: examCard
                            objectName: "plannerExam"
                            width: parent.width
                            implicitHeight: examRow.implicitHeight + 24
                            radius: 12
                            color: Style.colors.surfaceContainerLow
                            border.width: 1
                            border.color: Style.colors.outlineVariant
                            RowLayout {
                                id: examRow
                                x: 16
                                width: parent.width - 24
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 14
                                AiIcon { name: "calendar"; size: 24; color: Style.colors.primary }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        objectName: "plannerExamTitle"
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        Layout.fillWidth: true
                                        text: fadeSlideInDelegate.model.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: Style.titleMedium
                                        color: Style.colors.onSurface
                                    }
                                    Text {
                                        objectName: "plannerExamWhen"
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        Layout.fillWidth: true
                                        text: fadeSlideInDelegate.model.dateLine
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Style.bodySmall
                                        color: Style.colors.onSurfaceVariant
                                    }
                                    Text {
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        Layout.fillWidth: true
                                        text: fadeSlideInDelegate.model.topicsLine
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Style.bodySmall
                                        color: Style.colors.onSurfaceVariant
                                    }
                                }
                                Item {
                                    visible: !fadeSlideInDelegate.model.userAdded
                                    implicitWidth: 40
                                    implicitHeight: 40
                                    HoverHandler { id: cloudHover }
                                    AiIcon { anchors.centerIn: parent; name: "cloud"; size: 20; color: Style.colors.onSurfaceVariant }
                                    Tip {
                                        visible: cloudHover.hovered
                                        text: "Plan365 sınav programından"
                                    }
                                }
                                AiIconButton {
                                    objectName: "plannerRemoveExam"
                                    visible: fadeSlideInDelegate.model.userAdded
                                    iconName: "delete"
                                    tooltip: "Sınavı sil"
                                    onClicked: plannerModel.removeExam(fadeSlideInDelegate.model.id)
                                }
                            }
                        }
                    }
                }

                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.topMargin: 8
                    text: "Günde ne kadar çalışabilirsin?"
                    textFormat: Text.PlainText
                    font: Style.titleMedium
                    color: Style.colors.onSurface
                }
                SegmentedButton {
                    objectName: "plannerBudget"
                    options: plannerModel.budgetChoices.map(function (c) { return c.label })
                    currentIndex: {
                        var list = plannerModel.budgetChoices
                        for (var i = 0; i < list.length; ++i)
                            if (list[i].minutes === plannerModel.dailyMinutes)
                                return i
                        return -1
                    }
                    onActivated: function (index) { plannerModel.setDailyMinutes(plannerModel.budgetChoices[index].minutes) }
                }

                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    spacing: 10
                    FilledButton {
                        id: aiButton
                        objectName: "plannerAiPlan"
                        enabled: plannerModel.hasUpcoming && !plannerModel.busy
                        busy: plannerModel.busy
                        iconName: "sparkle"
                        text: plannerModel.hasPlan ? "Yapay zekâyla yeniden oluştur" : "Yapay zekâyla plan oluştur"
                        onClicked: plannerModel.createAiPlan()
                    }
                    OutlinedButton {
                        objectName: "plannerSimplePlan"
                        enabled: plannerModel.hasUpcoming && !plannerModel.busy
                        text: "Basit plan (yapay zekâsız)"
                        onClicked: plannerModel.createSimplePlan()
                    }
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: "Yapay zekâ planı 1 sohbet hakkı harcar; sınav tarihlerin ve ders notlarındaki konu başlıkları gönderilir. Plan en fazla 14 gün ileriye kurulur."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Style.bodySmall
                    color: Style.colors.onSurfaceVariant
                }
                Text {
                    objectName: "plannerError"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    visible: plannerModel.error.length > 0
                    text: plannerModel.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Style.bodyMedium
                    color: Style.colors.error
                }
                StudyPlanView {
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    visible: plannerModel.hasPlan
                    planner: plannerModel
                }
            }
        }
    }
}
