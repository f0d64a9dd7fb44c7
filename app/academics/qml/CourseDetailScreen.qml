import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Account
import Zelvora.Portal
import Zelvora.Academics

// One course: absences against the limit, notes, PDFs and saved analyses.
Rectangle {
    id: screen
    objectName: "courseDetailScreen"
    color: Style.colors.surface

    property string courseCode
    // PdfAnalysisScreen and AnalysisResultPage of the AI screens.
    property Component analysisScreen: null
    property Component savedAnalysisPage: null
    property alias view: detail

    CourseDetailView {
        id: detail
        courseCode: screen.courseCode
        store: CourseScope
        portal: OisScope
        isAdmin: SessionScope.profileLoaded === true && SessionScope.isAdmin === true
        // The portal features: for everyone when the flag says so, else admins.
        // (Not through detail.isAdmin: the view's one change signal would
        // make this binding depend on itself.)
        portalVisible: SessionScope.oisForEveryone === true
                       || (SessionScope.profileLoaded === true && SessionScope.isAdmin === true)
        onSnack: function (text) { screen.showSnack(text) }
        onViewerRequested: function (path, title) { screen.openPdfViewer(path, title, 1) }
        onAnalysisRequested: function (name, path) { screen.openCourseAnalysisScreen(name, path) }
        onCloseRequested: Navigator.pop()
    }

    Component { id: viewerPage; PdfViewerScreen {} }

    function showSnack(text) { SnackBar.show(text, 4000) }

    function confirmDelete(title, body) {
        return Dialogs.showConfirmDialog(screen, title, body, "Sil", true)
    }

    function openPdfViewer(path, title, initialPage) {
        Navigator.push(viewerPage,
                       {path: path, title: title, initialPage: initialPage === undefined ? 1 : initialPage})
    }

    function openCourseAnalysisScreen(name, path) {
        Navigator.push(screen.analysisScreen,
                       {openOnQuestions: false, initialFileName: name, initialFilePath: path,
                        courseCode: detail.courseCode, courseName: detail.name})
    }

    function openSavedAnalysis(id, fileName) {
        Navigator.push(screen.savedAnalysisPage,
                       {title: fileName, result: detail.analysisResult(id), openOnQuestions: false})
    }

    function removeCourse() {
        confirmDelete(detail.name + " kaldırılsın mı?", "Notların ve devamsızlık bilgin de silinir.")
            .then(function (yes) { if (yes) detail.removeCourse() })
    }

    function deleteFile(file) {
        confirmDelete(file.name + " silinsin mi?", "Bu işlem geri alınamaz.")
            .then(function (yes) { if (yes) detail.deleteFile(file.id) })
    }

    function deleteAnalysis(analysis) {
        confirmDelete("Analiz silinsin mi?", analysis.fileName)
            .then(function (yes) { if (yes) detail.deleteAnalysis(analysis.id) })
    }

    PageBar {
        id: bar
        width: parent.width
        title: detail.courseCode
        IconButton {
            objectName: "removeCourse"
            visible: detail.manual
            iconName: "delete"
            tooltip: "Dersi listeden kaldır"
            onClicked: screen.removeCourse()
        }
    }

    PdfFileDialog {
        id: fileDialog
        onPicked: function (file) { detail.addPdf(file) }
    }

    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight + 2 * margin
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}
        readonly property real margin: width >= 600 ? 32 : 16

        ColumnLayout {
            id: body
            x: (flick.width - width) / 2
            y: flick.margin / 2
            width: Math.min(900, flick.width - 2 * flick.margin)
            spacing: 12

            Text {
                objectName: "courseName"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: detail.name
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.headlineSmall
                color: Style.colors.onSurface
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                visible: detail.detailLine.length > 0
                text: detail.detailLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
            Text {
                objectName: "courseError"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                visible: detail.error.length > 0
                text: detail.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.bodyMedium
                color: Style.colors.error
            }

            Card {
                Layout.fillWidth: true
                RowLayout {
                    width: parent.width
                    spacing: 8
                    Column {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            objectName: "absenceText"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            text: detail.absenceText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Style.titleMedium
                            color: Style.colors.onSurface
                        }
                        Text {
                            objectName: "remainingText"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            property string level: detail.remainingLevel
                            width: parent.width
                            text: detail.remainingText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Style.bodyMedium
                            color: level === "ok" ? "#10B981" : level === "low" ? "#F59E0B" : Style.colors.error
                        }
                    }
                    RoundButton {
                        FocusRing {}
                        id: absenceMinus
                        objectName: "absenceMinus"
                        Accessible.name: "−1 saat"
                        enabled: detail.absence !== 0
                        flat: true
                        Layout.preferredWidth: 44
                        Layout.preferredHeight: 44
                        Tip {
                            visible: absenceMinus.hovered
                            text: "−1 saat"
                        }
                        background: Rectangle {
                            radius: width / 2
                            color: "transparent"
                            border.width: 1
                            border.color: Style.colors.outline
                            opacity: parent.enabled ? 1 : 0.4
                        }
                        contentItem: Item {
                            Icon {
                                anchors.centerIn: parent
                                name: "remove"
                                size: 20
                                color: Style.colors.onSurface
                                opacity: parent.parent.enabled ? 1 : 0.4
                            }
                        }
                        onClicked: detail.changeAbsence(-1)
                    }
                    TextButton {
                        objectName: "absencePlus"
                        iconName: "add"
                        text: "1 saat"
                        onClicked: detail.changeAbsence(1)
                    }
                }
            }

            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.topMargin: 8
                text: "Notlarım"
                font: Style.titleMedium
                color: Style.colors.onSurface
            }
            AppScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(4, Math.min(12, notes.lineCount)) * notes.font.pixelSize * 1.45 + 28
                OutlinedTextArea {
                    id: notes
                    objectName: "notesField"
                    hint: "Bu dersle ilgili notların… (her cihazında görünür)"
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    property bool ready: false
                    Component.onCompleted: {
                        text = detail.initialNotes()
                        ready = true
                    }
                    onTextChanged: {
                        if (!ready)
                            return
                        if (length > 20000) {
                            // Cut to the limit and keep the cursor where it was.
                            var at = Math.min(cursorPosition, 20000)
                            remove(20000, length)
                            cursorPosition = at
                            return
                        }
                        detail.editNotes(text)
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: "PDF'ler"
                    font: Style.titleMedium
                    color: Style.colors.onSurface
                }
                TextButton {
                    objectName: "addPdf"
                    iconName: "upload"
                    text: "PDF ekle"
                    enabled: !detail.loading
                    onClicked: fileDialog.open()
                }
            }
            Text {
                objectName: "pdfInfo"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: detail.infoLine
                wrapMode: Text.Wrap
                font: Style.bodySmall
                color: Style.colors.onSurfaceVariant
            }
            Text {
                objectName: "noPdfs"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: detail.files.length === 0
                text: "Henüz PDF yok."
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
            Repeater {
                model: detail.files
                delegate: Card {
                    id: fileCard
                    required property var modelData
                    objectName: "pdfRow_" + modelData.id
                    Layout.fillWidth: true
                    padding: 12
                    TapHandler { onTapped: detail.openFile(fileCard.modelData.id) }
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.name
                    Accessible.onPressAction: detail.openFile(fileCard.modelData.id)
                    Keys.onSpacePressed: detail.openFile(fileCard.modelData.id)
                    Keys.onReturnPressed: detail.openFile(fileCard.modelData.id)
                    Keys.onEnterPressed: detail.openFile(fileCard.modelData.id)
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    RowLayout {
                        width: parent.width
                        spacing: 12
                        Icon { name: "pdf"; size: 28; color: Style.colors.error }
                        Column {
                            Layout.fillWidth: true
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                width: parent.width
                                text: fileCard.modelData.name
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font: Style.titleSmall
                                color: Style.colors.onSurface
                            }
                            Text {
                                objectName: "pdfMeta"
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                width: parent.width
                                text: fileCard.modelData.meta
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Style.bodySmall
                                color: Style.colors.onSurfaceVariant
                            }
                        }
                        IconButton {
                            objectName: "pdfMenuButton"
                            iconName: "moreVert"
                            tooltip: "Seçenekler"
                            onClicked: fileMenu.open()
                            AppMenu {
                                id: fileMenu
                                y: parent.height
                                // As wide as its longest entry, which is never cut.
                                width: Math.max(implicitWidth, analyseItem.implicitWidth + leftPadding + rightPadding)
                                AppMenuItem {
                                    id: analyseItem
                                    objectName: "pdfMenuAi"
                                    text: "Yapay zekâ ile analiz et"
                                    onTriggered: detail.analyseFile(fileCard.modelData.id)
                                }
                                AppMenuItem {
                                    objectName: "pdfMenuDelete"
                                    text: "Sil"
                                    onTriggered: screen.deleteFile(fileCard.modelData)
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
                text: "Yapay zekâ analizleri"
                font: Style.titleMedium
                color: Style.colors.onSurface
            }
            Text {
                objectName: "noAnalyses"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                visible: detail.analyses.length === 0
                text: "Henüz analiz yok. Bir PDF'in menüsünden \"Yapay zekâ ile analiz et\"i seç."
                wrapMode: Text.Wrap
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
            Repeater {
                model: detail.analyses
                delegate: Card {
                    id: analysisCard
                    required property var modelData
                    objectName: "analysisRow_" + modelData.id
                    Layout.fillWidth: true
                    padding: 12
                    TapHandler { onTapped: screen.openSavedAnalysis(analysisCard.modelData.id, analysisCard.modelData.fileName) }
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.fileName
                    Accessible.onPressAction: screen.openSavedAnalysis(analysisCard.modelData.id, analysisCard.modelData.fileName)
                    Keys.onSpacePressed: screen.openSavedAnalysis(analysisCard.modelData.id, analysisCard.modelData.fileName)
                    Keys.onReturnPressed: screen.openSavedAnalysis(analysisCard.modelData.id, analysisCard.modelData.fileName)
                    Keys.onEnterPressed: screen.openSavedAnalysis(analysisCard.modelData.id, analysisCard.modelData.fileName)
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    RowLayout {
                        width: parent.width
                        spacing: 12
                        Icon { name: "sparkle"; size: 24; color: Style.colors.primary }
                        Column {
                            Layout.fillWidth: true
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                width: parent.width
                                text: analysisCard.modelData.fileName
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font: Style.titleSmall
                                color: Style.colors.onSurface
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                width: parent.width
                                text: analysisCard.modelData.date
                                textFormat: Text.PlainText
                                font: Style.bodySmall
                                color: Style.colors.onSurfaceVariant
                            }
                        }
                        IconButton {
                            objectName: "deleteAnalysis"
                            iconName: "delete"
                            tooltip: "Analizi sil"
                            onClicked: screen.deleteAnalysis(analysisCard.modelData)
                        }
                    }
                }
            }
            Item { Layout.preferredHeight: 24; Layout.preferredWidth: 1 }
        }
    }
}
