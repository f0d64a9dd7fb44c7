import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Ai

// A saved analysis of a course, as a page of its own: the analysed file's
// name in the bar, the result view below it.
Rectangle {
    id: page
    objectName: "analysisResultPage"
    color: Style.pageBackground

    property string title
    // The stored form of the analysis (its JSON object).
    property var result: ({})
    property bool openOnQuestions: false

    readonly property alias analysis: saved

    SavedAnalysis {
        id: saved
        result: page.result
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        AiPageBar {
            Layout.fillWidth: true
            title: page.title
            backName: "analysisResultBack"
        }

        Flickable {
            id: flick
            objectName: "analysisResultFlick"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: resultView.implicitHeight + 2 * margin
            readonly property real margin: width >= 600 ? 32 : 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: AppScrollBar {}

            FadeSlideIn {
                width: Math.min(900, flick.width - 2 * flick.margin)
                x: (flick.width - width) / 2
                y: flick.margin
                implicitHeight: resultView.implicitHeight
                duration: 500
                offset: Qt.point(0, 0.06)
                AnalysisResultView {
                    id: resultView
                    width: parent.width
                    summaries: saved.summaries
                    formulas: saved.formulas
                    terms: saved.terms
                    questions: saved.questions
                    openOnQuestions: page.openOnQuestions
                }
            }
        }
    }
}
