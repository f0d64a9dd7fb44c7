import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Ai

// An analysis in four sections. The start section is chosen once, when the
// view is first built: the questions for a mock exam that has some.
ColumnLayout {
    id: view
    objectName: "analysisResultView"

    property var summaries: []
    property var formulas: []
    property var terms: []
    property var questions: []
    property bool openOnQuestions: false
    // 0 summary, 1 formulas, 2 terms, 3 quiz.
    property int section: -1
    spacing: 12

    Component.onCompleted: section = (openOnQuestions && questions.length > 0) ? 3 : 0

    Flickable {
        Layout.fillWidth: true
        implicitHeight: tabs.implicitHeight
        contentWidth: tabs.implicitWidth
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Row {
            id: tabs
            spacing: 8
            Repeater {
                model: [
                    { label: "Özet (" + view.summaries.length + ")", icon: "summary" },
                    { label: "Formüller (" + view.formulas.length + ")", icon: "function" },
                    { label: "Terimler (" + view.terms.length + ")", icon: "book" },
                    { label: "Sorular (" + view.questions.length + ")", icon: "quiz" }
                ]
                AbstractButton {
                    required property int index
                    required property var modelData
                    id: tab
                    objectName: "analysisSection" + index
                    readonly property bool current: view.section === index
                    implicitHeight: 38
                    implicitWidth: tabRow.implicitWidth + 28
                    hoverEnabled: true
                    onClicked: view.section = index
                    Accessible.name: modelData.label
                    Accessible.selectable: true
                    Accessible.selected: current
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    FocusRing { radius: 22 }
                    background: Rectangle {
                        radius: 19
                        color: tab.current ? Style.colors.secondaryContainer
                             : tab.hovered ? Style.alpha(Style.colors.onSurface, 0.06) : "transparent"
                        border.width: tab.current ? 0 : 1
                        border.color: Style.colors.outline
                    }
                    contentItem: Item {
                        Row {
                            id: tabRow
                            anchors.centerIn: parent
                            spacing: 6
                            AiIcon { name: tab.modelData.icon; size: 16; anchors.verticalCenter: parent.verticalCenter
                                     color: tab.current ? Style.colors.onSecondaryContainer : Style.colors.onSurfaceVariant }
                            Text {
                                text: tab.modelData.label
                                textFormat: Text.PlainText
                                font: Style.labelLarge
                                anchors.verticalCenter: parent.verticalCenter
                                color: tab.current ? Style.colors.onSecondaryContainer : Style.colors.onSurface
                            }
                        }
                    }
                }
            }
        }
    }

    Loader {
        id: body
        Layout.fillWidth: true
        onItemChanged: if (item) item.width = Qt.binding(function () { return body.width })
        sourceComponent: view.section === 3 ? quizBody : view.section >= 0 ? listBody : null
        opacity: 0
        onLoaded: fade.restart()
        NumberAnimation { id: fade; target: body; property: "opacity"; from: 0; to: 1; duration: Motion.duration(250) }
    }

    Component {
        id: listBody
        Column {
            spacing: 10
            readonly property var items: view.section === 0 ? view.summaries : view.section === 1 ? view.formulas : view.terms
            Text {
                visible: parent.items.length === 0
                text: view.section === 0 ? "Özet çıkmadı." : view.section === 1 ? "Bu bölümde genel formül bulunamadı." : "Terim bulunamadı."
                textFormat: Text.PlainText
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
            Repeater {
                model: parent.items
                FadeSlideIn {
                    id: fadeSlideInDelegate
                    required property int index
                    required property var modelData
                    width: parent ? parent.width : 0
                    height: itemCard.implicitHeight
                    delay: 30 * index
                    duration: 500
                    offset: Qt.point(0, 0.06)
                    AnalysisItemCard {
                        id: itemCard
                        width: parent.width
                        page: fadeSlideInDelegate.modelData.page
                        title: fadeSlideInDelegate.modelData.title !== undefined ? fadeSlideInDelegate.modelData.title : ""
                        formula: fadeSlideInDelegate.modelData.formula !== undefined ? fadeSlideInDelegate.modelData.formula : ""
                        body: fadeSlideInDelegate.modelData.body !== undefined ? fadeSlideInDelegate.modelData.body : ""
                    }
                }
            }
        }
    }
    Component {
        id: quizBody
        Column {
            Text {
                visible: view.questions.length === 0
                text: "Soru üretilemedi."
                textFormat: Text.PlainText
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
            QuizView {
                width: parent.width
                visible: view.questions.length > 0
                questions: view.questions
            }
        }
    }
}
