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
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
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

    // The chosen section's body. A switch cross-fades: the new body fades in
    // over the old one while the old one fades out and is then dropped; the
    // view takes the new body's height. Each switch builds the body anew
    // (so the mock exam starts empty after a visit to another section).
    Item {
        id: bodies
        objectName: "analysisSectionBodies"
        Layout.fillWidth: true
        implicitHeight: current ? current.implicitHeight : 0
        // The body shown (an item of sectionBody, read through its properties).
        property var current: null
        // Read at each switch (a binding would not follow the motion switch).
        function fadeMs() { return Motion.duration(250) }

        function show(section) {
            var old = bodies.current
            if (old && old.section === section)
                return
            bodies.current = section >= 0 ? sectionBody.createObject(bodies, { section: section }) : null
            if (old)
                old.leave()
            if (bodies.current)
                bodies.current.enter()
        }
        Connections {
            target: view
            function onSectionChanged() { bodies.show(view.section) }
        }
        Component.onCompleted: show(view.section)
    }

    Component {
        id: sectionBody
        Item {
            id: sectionItem
            objectName: "analysisSectionBody"
            property int section: -1
            readonly property bool leaving: leaveFade.running
            width: bodies.width
            implicitHeight: content.item ? (content.item as Item).implicitHeight : 0
            opacity: 0

            function enter() {
                var ms = bodies.fadeMs()
                if (ms > 0) {
                    enterFade.duration = ms
                    enterFade.start()
                } else {
                    opacity = 1
                }
            }
            function leave() {
                enabled = false
                visible = Qt.binding(function () { return leaveFade.running })
                enterFade.stop()
                var ms = bodies.fadeMs()
                if (ms > 0) {
                    leaveStep.duration = ms
                    leaveFade.start()
                } else {
                    sectionItem.destroy()
                }
            }

            Loader {
                id: content
                width: parent.width
                sourceComponent: sectionItem.section === 3 ? quizBody : listBody
            }
            NumberAnimation {
                id: enterFade
                target: sectionItem
                property: "opacity"
                to: 1
                easing.type: Easing.InOutQuad
            }
            SequentialAnimation {
                id: leaveFade
                NumberAnimation {
                    id: leaveStep
                    target: sectionItem
                    property: "opacity"
                    to: 0
                    easing.type: Easing.InOutQuad
                }
                ScriptAction { script: sectionItem.destroy() }
            }

            Component {
                id: listBody
                Column {
                    id: listColumn
                    spacing: 10
                    readonly property int section: sectionItem.section
                    readonly property var items: section === 0 ? view.summaries : section === 1 ? view.formulas : view.terms
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        visible: listColumn.items.length === 0
                        text: listColumn.section === 0 ? "Özet çıkmadı." : listColumn.section === 1 ? "Bu bölümde genel formül bulunamadı." : "Terim bulunamadı."
                        textFormat: Text.PlainText
                        font: Style.bodyMedium
                        color: Style.colors.onSurfaceVariant
                    }
                    Repeater {
                        model: listColumn.items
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
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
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
    }
}
