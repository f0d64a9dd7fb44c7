import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Account
import Zelvora.Shell
import Zelvora.Theme
import Zelvora.Academics
import Zelvora.Portal
import Zelvora.Ai

// The tools section: eight tiles, each opening one tool as a page of its own.
Item {
    id: page
    objectName: "toolsPage"

    readonly property real margin: width >= 600 ? 32 : 16
    readonly property bool oisVisible: Shell.oisFeaturesVisible(SessionScope.oisForEveryone === true,
                                                                SessionScope.profileLoaded === true,
                                                                SessionScope.isAdmin === true)

    ToolsModel { id: vm; objectName: "toolsModel" }

    // The tools' pages, in the order of the model's entries.
    readonly property list<Component> pages: [
        Component { GpaCalculatorScreen {} },
        Component { ScholarshipsScreen {} },
        Component { StudyPlannerScreen {} },
        Component { AcademicCalendarPage {} },
        Component { OisInboxScreen { ensureConsent: function (item) { return page.consentStep.ensureAiConsent(item) } } },
        Component { PdfAnalysisScreen { filePicker: page.pickPdfFile } },
        Component { PdfAnalysisScreen { openOnQuestions: true; filePicker: page.pickPdfFile } },
        Component { AiChatScreen {} }
    ]

    readonly property AiConsentStep consentStep: AiConsentStep {}
    readonly property PdfFiles pdfFiles: PdfFiles {}
    function pickPdfFile() { return pdfFiles.pickPdfFile(page) }

    // The portal gate is read at each tap.
    function open(index) {
        if (vm.open(index, oisVisible))
            Navigator.push(pages[index])
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * page.margin
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column
            x: page.margin + Math.max(0, (page.width - 2 * page.margin - width) / 2)
            y: page.margin
            width: Math.min(1100, page.width - 2 * page.margin)
            spacing: 0

            FadeSlideIn {
                Layout.fillWidth: true
                implicitHeight: title.implicitHeight
                Text {
                    id: title
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: "Araçlar"
                    textFormat: Text.PlainText
                    font: Theme.text.headlineMedium
                    color: Style.colors.onSurface
                }
            }
            Item { implicitHeight: 4 }
            FadeSlideIn {
                Layout.fillWidth: true
                delay: 60
                implicitHeight: subtitle.implicitHeight
                Text {
                    id: subtitle
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: "Ders hayatını kolaylaştıran küçük yardımcılar."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Style.bodyLarge
                    color: Style.colors.onSurfaceVariant
                }
            }
            Item { implicitHeight: 24 }

            Flow {
                id: tiles
                objectName: "toolTiles"
                Layout.fillWidth: true
                spacing: 16
                readonly property int columns: vm.columns(width)
                readonly property real tileWidth: (width - (columns - 1) * spacing) / columns

                Repeater {
                    model: vm.entries
                    FadeSlideIn {
                        id: cell
                        required property var modelData
                        required property int index
                        delay: 100 + 60 * index
                        width: tiles.tileWidth
                        implicitHeight: tile.implicitHeight
                        HoverCard {
                            id: tile
                            objectName: "tool" + cell.index
                            accessibleName: cell.modelData.title
                            width: cell.width
                            insets: 20
                            action: function () { page.open(cell.index) }
                            ColumnLayout {
                                width: tile.width - 40
                                spacing: 0
                                RowLayout {
                                    Layout.fillWidth: true
                                    IconTile { icon: cell.modelData.icon; tint: cell.modelData.color; size: 48 }
                                    Item { Layout.fillWidth: true }
                                    Icon { name: "forward"; color: Style.colors.onSurfaceVariant }
                                }
                                Item { implicitHeight: 20 }
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    Layout.fillWidth: true
                                    text: cell.modelData.title
                                    textFormat: Text.PlainText
                                    font: Style.titleMedium
                                    color: Style.colors.onSurface
                                    elide: Text.ElideRight
                                }
                                Item { implicitHeight: 4 }
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    Layout.fillWidth: true
                                    text: cell.modelData.description
                                    textFormat: Text.PlainText
                                    font: Style.bodyMedium
                                    color: Style.colors.onSurfaceVariant
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
