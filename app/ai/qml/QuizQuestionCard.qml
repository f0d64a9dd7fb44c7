import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Ai

// One question of the mock exam. Its tiles answer only while the question is
// open: the first choice stands.
Rectangle {
    id: card
    objectName: "quizQuestion" + index
    property int index: 0
    property var question: ({})
    property int chosen: -1
    property string feedback
    signal answered(int option)

    readonly property color green: Qt.rgba(16 / 255, 185 / 255, 129 / 255, 1)
    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: Style.colors.surfaceContainerLow
    border.width: 1
    border.color: Style.colors.outlineVariant

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: (card.index + 1) + ". " + (card.question.question || "")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.4
            font: Style.titleSmall
            color: Style.colors.onSurface
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: card.question.options || []
                AbstractButton {
                    required property int index
                    required property var modelData
                    id: tile
                    objectName: "quizOption" + card.index + "_" + index
                    readonly property bool isAnswer: index === card.question.answer
                    readonly property bool decided: card.chosen >= 0
                    readonly property bool good: decided && isAnswer
                    readonly property bool bad: decided && !isAnswer && index === card.chosen
                    Layout.fillWidth: true
                    implicitHeight: Math.max(44, optionText.implicitHeight + 20)
                    hoverEnabled: !decided
                    onClicked: if (!decided) card.answered(index)
                    Accessible.name: "ABCD".charAt(index) + ") " + modelData
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    FocusRing { radius: 13 }
                    background: Rectangle {
                        radius: 10
                        color: tile.good ? Qt.rgba(card.green.r, card.green.g, card.green.b, 0.10)
                             : tile.bad ? Style.alpha(Style.colors.error, 0.08)
                             : tile.hovered ? Style.alpha(Style.colors.onSurface, 0.05) : "transparent"
                        border.width: tile.good || tile.bad ? 2 : 1
                        border.color: tile.good ? card.green : tile.bad ? Style.colors.error : Style.colors.outline
                        Behavior on color { ColorAnimation { duration: Motion.duration(220) } }
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.leftMargin: 14
                            text: "ABCD".charAt(tile.index) + ")"
                            textFormat: Text.PlainText
                            font: Style.labelLarge
                            color: Style.colors.onSurfaceVariant
                        }
                        Text {
                            id: optionText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.fillWidth: true
                            text: tile.modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Style.bodyMedium
                            color: Style.colors.onSurface
                        }
                        AiIcon {
                            Layout.rightMargin: 12
                            visible: tile.good || tile.bad
                            name: tile.good ? "check" : "close"
                            size: 18
                            color: tile.good ? card.green : Style.colors.error
                        }
                    }
                }
            }
        }
        Rectangle {
            objectName: "quizFeedback"
            visible: card.feedback.length > 0
            Layout.fillWidth: true
            implicitHeight: visible ? feedbackText.implicitHeight + 20 : 0
            radius: 8
            color: Style.colors.surfaceContainerHigh
            Behavior on implicitHeight { NumberAnimation { duration: Motion.duration(220) } }
            clip: true
            Text {
                id: feedbackText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                x: 12
                y: 10
                width: parent.width - 24
                text: card.feedback
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.bodyMedium
                color: Style.colors.onSurface
            }
        }
    }
}
