import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Ai

// One summary, formula or term: title, page pill, formula box, body.
Rectangle {
    id: card
    objectName: "analysisItem"
    property int page: 1
    property string title
    property string formula
    property string body

    implicitHeight: column.implicitHeight + 28
    radius: 12
    color: Style.colors.surfaceContainerLow
    border.width: 1
    border.color: Style.colors.outlineVariant

    ColumnLayout {
        id: column
        x: 16
        y: 14
        width: parent.width - 32
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.titleSmall
                color: Style.colors.onSurface
            }
            Rectangle {
                implicitWidth: pageText.implicitWidth + 16
                implicitHeight: 22
                radius: 11
                color: Style.colors.secondaryContainer
                Text {
                    id: pageText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.centerIn: parent
                    text: "s. " + card.page
                    textFormat: Text.PlainText
                    font: Style.labelSmall
                    color: Style.colors.onSecondaryContainer
                }
            }
        }
        Rectangle {
            visible: card.formula.length > 0
            Layout.fillWidth: true
            implicitHeight: formulaText.implicitHeight + 20
            radius: 8
            color: Style.colors.surfaceContainerHigh
            TextEdit {
                id: formulaText
                objectName: "analysisFormula"
                // Selectable text, read as text rather than as a field.
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                x: 12
                y: 10
                width: parent.width - 24
                text: card.formula
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                // Consolas where installed, else the system's fixed-pitch font.
                font.family: Qt.fontFamilies().indexOf("Consolas") >= 0 ? "Consolas" : "monospace"
                font.pixelSize: 15
                color: Style.colors.onSurface
            }
        }
        TextEdit {
            id: bodyText
            objectName: "analysisItemBody"
            // Selectable text, read as text rather than as a field.
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: card.body.length > 0
            Layout.fillWidth: true
            text: card.body
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font: Style.bodyMedium
            color: Style.colors.onSurface
            TextLineHeight { document: bodyText.textDocument; lineHeight: 1.45 }
        }
    }
}
