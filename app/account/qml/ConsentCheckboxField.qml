import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Account

// A consent row: the box, a sentence whose link opens the legal text, and
// the form's message under it.
ColumnLayout {
    id: field

    property bool checked: false
    property bool required: false
    property string leadIn
    property string linkText
    property string closing
    // "kvkk", "transfer" or "ai"
    property string documentId
    // Set by the form when it validates.
    property string errorText
    signal toggled(bool value)

    // Its own component of the page: the account pages singleton opens the
    // sign-in page, which holds this field.
    Component { id: legalPage; LegalTextPage {} }

    // Pushes the document's page over the shell.
    function openDocument(id) {
        Navigator.push(legalPage, { documentId: id })
    }

    function escaped(s) {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        spacing: 4
        TickBox {
            id: box
            objectName: field.objectName + "Box"
            checked: field.checked
            Layout.alignment: Qt.AlignTop
            Accessible.name: field.leadIn + field.linkText + field.closing
            onToggled: {
                field.checked = checked
                field.toggled(checked)
            }
        }
        Text {
            objectName: field.objectName + "Text"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            // Our own sentence; the link is the only markup.
            textFormat: Text.StyledText
            text: field.escaped(field.leadIn) + "<a href=\"doc\"><b><u>" + field.escaped(field.linkText)
                  + "</u></b></a>" + field.escaped(field.closing)
            linkColor: Style.colors.primary
            wrapMode: Text.Wrap
            font: Style.bodyMedium
            color: Style.colors.onSurface
            onLinkActivated: field.openDocument(field.documentId)
            HoverHandler { cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor }
        }
    }
    Text {
        objectName: field.objectName + "Error"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: field.errorText.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: box.width + 4
        text: field.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Style.bodySmall
        color: Style.colors.error
    }
}
