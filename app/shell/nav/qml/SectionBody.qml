import QtQuick
import Zelvora.Shell
import Zelvora.Academics
import Zelvora.Ai
import Zelvora.Messaging

// One section's screen: the portal sections show their placeholder while
// portal features are hidden.
Item {
    id: body

    property int section: 0
    property bool oisVisible: false
    property var coreStatus: ({ ok: false, text: "" })
    // Makes a section current (the shell's select).
    property var selectSection: null
    property bool titledByBar: false
    readonly property var placeholder: Shell.placeholder(section)
    readonly property bool portalHidden: (section === 1 || section === 3) && !oisVisible
    readonly property alias item: loader.item

    Component {
        id: home
        HomePage {
            coreStatus: body.coreStatus
            selectSection: body.selectSection
        }
    }
    Component { id: schedule; TimetableScreen {} }
    Component {
        id: courses
        CoursesScreen {
            analysisScreen: analysisPage
            savedAnalysisPage: savedAnalysis
        }
    }
    Component { id: exams; ExamResultsScreen {} }
    Component { id: messages; MessagesScreen { showTitle: !body.titledByBar } }
    Component { id: tools; ToolsPage {} }
    Component {
        id: settings
        SettingsPage { coreStatus: body.coreStatus }
    }
    Component {
        id: placeholderPage
        PortalPlaceholderPage {
            objectName: "placeholder" + body.section
            icon: body.placeholder.icon
            title: body.placeholder.title
            text: body.placeholder.text
        }
    }

    // The AI pages the course screens open, handed down by type.
    readonly property PdfFiles pdfFiles: PdfFiles {}
    Component { id: analysisPage; PdfAnalysisScreen { filePicker: function () { return body.pdfFiles.pickPdfFile(body) } } }
    Component { id: savedAnalysis; AnalysisResultPage {} }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: body.portalHidden ? placeholderPage
                       : [home, schedule, courses, exams, messages, tools, settings][body.section]
    }
}
