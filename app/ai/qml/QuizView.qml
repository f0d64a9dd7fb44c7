import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Ai

// The mock exam: the score line, then one card per question. Answers live
// here only and start empty whenever the view is built anew.
Column {
    id: view
    objectName: "quizView"
    property var questions: []
    spacing: 12

    QuizState { id: quiz; questions: view.questions }

    Rectangle {
        width: view.width
        implicitHeight: 56
        radius: 12
        color: Style.colors.secondaryContainer
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 10
            AiIcon { name: quiz.finished ? "trophy" : "quiz"; size: 22; color: Style.colors.onSecondaryContainer }
            Text {
                objectName: "quizHeader"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: quiz.header
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Style.titleSmall
                color: Style.colors.onSecondaryContainer
            }
            TextButton {
                objectName: "quizRestart"
                visible: quiz.answered > 0
                iconName: "replay"
                text: "Baştan"
                onClicked: quiz.reset()
            }
        }
    }
    Repeater {
        model: view.questions
        QuizQuestionCard {
            required property var model
            required property var modelData
            width: view.width
            index: model.index
            question: modelData
            chosen: { quiz.answered; return quiz.chosen(model.index) }
            feedback: { quiz.answered; return quiz.feedback(model.index) }
            onAnswered: function (option) { quiz.answer(model.index, option) }
        }
    }
}
