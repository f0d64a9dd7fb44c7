import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Dialogs
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Ai

// PDF analysis and mock exam: pick a lecture-notes PDF, name its course and
// kind, let the AI read it chunk by chunk; the result is saved to the course.
Rectangle {
    id: page
    objectName: "pdfAnalysisScreen"
    color: Style.pageBackground

    property bool openOnQuestions: false
    property string initialFileName
    property string initialFilePath
    property string courseCode
    property string courseName
    // Optional: a function returning a Promise of {name, path} or null; the
    // page's own file dialog otherwise.
    property var filePicker: null

    readonly property alias analysis: analysisModel

    PdfAnalysisModel {
        id: analysisModel
        openOnQuestions: page.openOnQuestions
        initialFileName: page.initialFileName
        initialFilePath: page.initialFilePath
        courseCode: page.courseCode
        courseName: page.courseName
    }

    function pickFile() {
        if (analysisModel.busy)
            return
        if (page.filePicker) {
            Promise.resolve(page.filePicker.call(page)).then(function (f) {
                if (f && f.path)
                    analysisModel.filePicked(f.name, f.path)
            })
            return
        }
        fileDialog.open()
    }

    FileDialog {
        id: fileDialog
        title: "PDF seç"
        nameFilters: ["PDF (*.pdf)"]
        onAccepted: analysisModel.fileUrlPicked(selectedFile)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        AiPageBar {
            Layout.fillWidth: true
            title: "PDF analizi"
            backName: "analysisBack"
            Chip {
                id: creditsChip
                objectName: "analysisCredits"
                hoverEnabled: true
                visible: analysisModel.quotaKnown
                anchors.verticalCenter: parent.verticalCenter
                text: analysisModel.quotaText
                iconName: "bolt"
                font.capitalization: Font.MixedCase
                Tip {
                    visible: creditsChip.hovered
                    text: "Her 6 sayfa 1 hak harcar. Haklar her gece yenilenir."
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AiSignInPrompt {
                anchors.fill: parent
                visible: !analysisModel.signedIn
                text: "Yapay zekâ analizi için giriş yapmalısın."
            }

            AiConsentGate {
                anchors.fill: parent
                visible: analysisModel.signedIn

                Flickable {
                    id: flick
                    objectName: "analysisFlick"
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: column.implicitHeight + 2 * margin
                    readonly property real margin: width >= 600 ? 32 : 16
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: AppScrollBar {}

                    ColumnLayout {
                        id: column
                        width: Math.min(900, flick.width - 2 * flick.margin)
                        x: (flick.width - width) / 2
                        y: flick.margin
                        spacing: 14

                        FadeSlideIn {
                            Layout.fillWidth: true
                            implicitHeight: fileCard.implicitHeight
                            duration: 500
                            offset: Qt.point(0, 0.06)
                            Rectangle {
                                id: fileCard
                                width: parent.width
                                implicitHeight: fileColumn.implicitHeight + 32
                                radius: 16
                                color: Style.colors.surfaceContainerLow
                                border.width: 1
                                border.color: Style.colors.outlineVariant

                                ColumnLayout {
                                    id: fileColumn
                                    x: 16
                                    y: 16
                                    width: parent.width - 32
                                    spacing: 14

                                    // The file tile: opens the file picker, and does
                                    // nothing (and stays still) while a file is read or
                                    // analysed.
                                    HoverCard {
                                        id: pickCard
                                        objectName: "analysisPickFile"
                                        Layout.fillWidth: true
                                        // The layout gives the width; the row follows it.
                                        implicitWidth: 0
                                        insets: 14
                                        action: analysisModel.busy ? null : function () { page.pickFile() }
                                        accessibleName: analysisModel.fileTitle
                                        accessibleDescription: analysisModel.fileSubtitle
                                        RowLayout {
                                            id: pickRow
                                            width: parent.width
                                            spacing: 14
                                            AiGradientBadge {
                                                iconName: "document"
                                                width: 52
                                                height: 52
                                                radius: 14
                                                iconSize: 26
                                            }
                                            ColumnLayout {
                                                Layout.fillWidth: true
                                                spacing: 2
                                                Text {
                                                    objectName: "analysisFileTitle"
                                                    Accessible.role: Accessible.StaticText
                                                    Accessible.name: text
                                                    Layout.fillWidth: true
                                                    text: analysisModel.fileTitle
                                                    textFormat: Text.PlainText
                                                    elide: Text.ElideMiddle
                                                    font: Style.titleMedium
                                                    color: Style.colors.onSurface
                                                }
                                                Text {
                                                    objectName: "analysisFileSubtitle"
                                                    Accessible.role: Accessible.StaticText
                                                    Accessible.name: text
                                                    Layout.fillWidth: true
                                                    text: analysisModel.fileSubtitle
                                                    textFormat: Text.PlainText
                                                    wrapMode: Text.Wrap
                                                    font: Style.bodySmall
                                                    color: Style.colors.onSurfaceVariant
                                                }
                                            }
                                            Spinner {
                                                objectName: "analysisReading"
                                                visible: analysisModel.step === 1
                                                running: visible
                                                implicitWidth: 28
                                                implicitHeight: 28
                                                Material.accent: Style.colors.primary
                                            }
                                            AiIcon {
                                                objectName: "analysisFolder"
                                                Layout.rightMargin: 4
                                                visible: analysisModel.step !== 1
                                                name: "folder"
                                                size: 22
                                                color: Style.colors.onSurfaceVariant
                                            }
                                        }
                                    }

                                    OutlinedComboBox {
                                        id: courseBox
                                        objectName: "analysisCourse"
                                        Layout.fillWidth: true
                                        label: "Hangi ders? (Derslerim'e kaydedilir)"
                                        visible: !analysisModel.hasInitialFile && analysisModel.courseOptions.length > 0
                                        enabled: !analysisModel.busy
                                        // The shown entry always follows the model's selection, also
                                        // after the list was renewed (which resets a combo box's index).
                                        function showSelection() {
                                            currentIndex = Math.max(0, indexOfValue(page.analysis.selectedCourse))
                                        }
                                        model: page.analysis.courseChoices
                                        textRole: "label"
                                        valueRole: "code"
                                        onActivated: function (index) { page.analysis.selectCourse(index <= 0 ? "" : currentValue) }
                                        onModelChanged: Qt.callLater(showSelection)
                                        Component.onCompleted: showSelection()
                                        Connections {
                                            target: page.analysis
                                            function onSelectionChanged() { courseBox.showSelection() }
                                        }
                                        delegate: ItemDelegate {
                                            id: optionItem
                                            required property var modelData
                                            width: courseBox.width
                                            contentItem: Text {
                                                text: optionItem.modelData.label
                                                textFormat: Text.PlainText
                                                elide: Text.ElideRight
                                                verticalAlignment: Text.AlignVCenter
                                                font: Style.bodyMedium
                                                color: Style.colors.onSurface
                                            }
                                        }
                                    }

                                    OutlinedField {
                                        objectName: "analysisCourseName"
                                        Layout.fillWidth: true
                                        label: "Ders adı (isteğe bağlı)"
                                        hint: "Örn: Diferansiyel Denklemler"
                                        maximumLength: 120
                                        text: analysisModel.courseText
                                        onTextEdited: analysisModel.courseText = text
                                    }

                                    Text {
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        text: "Ders türü"
                                        textFormat: Text.PlainText
                                        font: Style.labelLarge
                                        color: Style.colors.onSurfaceVariant
                                    }
                                    SegmentedButton {
                                        objectName: "analysisKind"
                                        enabled: !analysisModel.busy
                                        options: analysisModel.kinds.map(function (k) { return k.label })
                                        hints: analysisModel.kinds.map(function (k) { return k.hint })
                                        currentIndex: analysisModel.kind
                                        onActivated: function (index) { analysisModel.kind = index }
                                    }

                                    Text {
                                        objectName: "analysisCreditWarning"
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        Layout.fillWidth: true
                                        visible: analysisModel.creditWarning.length > 0
                                        text: analysisModel.creditWarning
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Style.bodyMedium
                                        color: Style.colors.error
                                    }

                                    FilledButton {
                                        objectName: "analysisRun"
                                        Layout.fillWidth: true
                                        Layout.preferredHeight: 48
                                        enabled: analysisModel.canAnalyze
                                        iconName: "sparkle"
                                        text: analysisModel.analyzeLabel
                                        onClicked: analysisModel.analyze(false)
                                    }
                                }
                            }
                        }

                        AnalysisErrorCard {
                            Layout.fillWidth: true
                            visible: analysisModel.error.length > 0
                            message: analysisModel.error
                        }

                        TonalButton {
                            objectName: "analysisComplete"
                            Layout.fillWidth: true
                            visible: analysisModel.showCompleteButton
                            enabled: analysisModel.canComplete
                            iconName: "replay"
                            text: analysisModel.completeLabel
                            onClicked: analysisModel.analyze(true)
                        }

                        AnalysisProgressCard {
                            Layout.fillWidth: true
                            visible: analysisModel.running
                            analysis: analysisModel
                        }

                        Loader {
                            Layout.fillWidth: true
                            active: analysisModel.hasResult
                            sourceComponent: FadeSlideIn {
                                implicitHeight: resultView.implicitHeight
                                duration: 500
                                offset: Qt.point(0, 0.06)
                                AnalysisResultView {
                                    id: resultView
                                    width: parent.width
                                    summaries: analysisModel.summaries
                                    formulas: analysisModel.formulas
                                    terms: analysisModel.terms
                                    questions: analysisModel.questions
                                    openOnQuestions: page.openOnQuestions
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
