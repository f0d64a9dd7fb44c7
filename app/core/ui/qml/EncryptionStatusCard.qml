import QtQuick
import Zelvora.Ui
import QtQuick.Layouts

// The native-core probe's result and what is stored encrypted.
Rectangle {
    id: card

    property var status: ({ ok: false, text: "" })
    readonly property var content: Ui.encryptionCard(status || {})
    // A working core does not make the records sealed: without a key they are
    // kept in plain text (the storage banner says so), and the card must not
    // say otherwise.
    readonly property bool plainText: { AppScope.revision; return Ui.keepsPlainText(AppScope.box) }

    visible: !(content.ok && plainText)
    implicitHeight: visible ? row.implicitHeight + 32 : 0
    implicitWidth: 360
    radius: 20
    color: Style.colors.surfaceContainerLow
    border.color: Style.alpha(Style.colors.outlineVariant, 0.6)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
        Icon {
            name: card.content.ok ? "lock" : "error"
            size: 48
            color: card.content.ok ? "#10B981" : Style.colors.error
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "encryptionTitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: card.content.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.titleMedium
                color: Style.colors.onSurface
            }
            Text {
                objectName: "encryptionBody"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: card.content.body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.bodySmall
                color: Style.colors.onSurfaceVariant
            }
        }
    }
}
