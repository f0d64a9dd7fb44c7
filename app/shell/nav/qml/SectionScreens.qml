import QtQuick
import Zelvora.Shell
import Zelvora.Academics
import Zelvora.Ai
import Zelvora.Messaging

// The screens of the sections other than home. A section body makes this
// the first time one of them is shown, so start-up compiles only what the
// first frame shows.
QtObject {
    id: screens
    property Item body: null

    readonly property Component schedule: Component { TimetableScreen {} }
    readonly property Component courses: Component {
        CoursesScreen {
            analysisScreen: screens.analysisPage
            savedAnalysisPage: screens.savedAnalysis
        }
    }
    readonly property Component exams: Component { ExamResultsScreen {} }
    readonly property Component messages: Component { MessagesScreen { showTitle: !screens.body.titledByBar } }
    readonly property Component tools: Component { ToolsPage {} }
    readonly property Component settings: Component {
        SettingsPage { coreStatus: screens.body.coreStatus }
    }

    // The AI pages the course screens open, handed down by type.
    readonly property PdfFiles pdfFiles: PdfFiles {}
    readonly property Component analysisPage: Component {
        PdfAnalysisScreen { filePicker: function () { return screens.pdfFiles.pickPdfFile(screens.body) } }
    }
    readonly property Component savedAnalysis: Component { AnalysisResultPage {} }
}
