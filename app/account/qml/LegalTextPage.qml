import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Account

// One legal text as a page of its own: numbered headings, selectable text,
// and the version of the texts at the end.
Page {
    id: page
    objectName: "legalTextPage"

    // "kvkk", "transfer" or "ai"
    property string documentId: "kvkk"
    readonly property var doc: LegalTexts.document(documentId)
    readonly property var paragraphs: LegalTexts.paragraphs(doc.body || "")

    background: Rectangle { color: Style.colors.surface }

    header: ToolBar {
        background: Rectangle { color: Style.colors.surface }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            IconButton {
                objectName: "legalBack"
                iconName: "back"
                tooltip: "Geri"
                onClicked: Navigator.pop()
            }
            Label {
                objectName: "legalTitle"
                Layout.fillWidth: true
                text: page.doc.title || ""
                textFormat: Text.PlainText
                font: Style.titleLarge
                color: Style.colors.onSurface
                elide: Text.ElideRight
            }
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        Column {
            id: column
            objectName: "legalColumn"
            width: Math.min(760, flick.width - 32)
            x: (flick.width - width) / 2
            y: 8

            Repeater {
                model: page.paragraphs
                Item {
                    required property var modelData
                    required property int index
                    width: column.width
                    height: para.implicitHeight + para.topGap
                    TextEdit {
                        id: para
                        objectName: "legalParagraph" + parent.index
                        // Read as text, not as a field a person could edit.
                        Accessible.role: heading ? Accessible.Heading : Accessible.StaticText
                        Accessible.name: text
                        readonly property bool heading: parent.modelData.heading
                        readonly property real topGap: heading ? 18 : 6
                        y: topGap
                        width: parent.width
                        text: parent.modelData.text
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font: heading ? Style.titleMedium : Style.bodyMedium
                        color: Style.colors.onSurface
                        selectionColor: Style.alpha(Style.colors.primary, 0.35)
                        selectedTextColor: Style.colors.onSurface
                        TextLineHeight {
                            document: para.textDocument
                            lineHeight: para.heading ? 1.0 : 1.55
                        }
                    }
                }
            }
            Item { width: 1; height: 24 }
            Text {
                objectName: "legalVersion"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: "Metin sürümü: " + LegalTexts.version
                textFormat: Text.PlainText
                font: Style.bodySmall
                color: Style.colors.onSurfaceVariant
            }
        }
    }
}
