import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Messaging

// The text field and the send button; Return sends, Shift+Return breaks the line.
Rectangle {
    id: composer
    objectName: "messageComposer"
    property ChatThread thread
    readonly property bool canSend: field.text.trim().length > 0 && thread && !thread.sending

    implicitHeight: row.implicitHeight + 16
    color: Style.colors.surface

    function send() {
        if (!canSend)
            return
        composer.thread.send(field.text)
    }

    Connections {
        target: composer.thread
        function onSendFinished(ok, error) {
            if (ok)
                field.clear()
            else
                SnackBar.show(error, 4000)
            field.forceActiveFocus()
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 8
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8

        AppScrollView {
            id: scroller
            Layout.fillWidth: true
            readonly property real lineHeight: fontMetrics.lineSpacing
            Layout.preferredHeight: Math.min(Math.max(field.implicitHeight, lineHeight + field.topPadding + field.bottomPadding),
                                             lineHeight * 5 + field.topPadding + field.bottomPadding)
            OutlinedTextArea {
                id: field
                objectName: "composerField"
                hint: "Mesaj yaz…"
                wrapMode: TextArea.Wrap
                textFormat: TextEdit.PlainText
                font: Style.bodyMedium
                inputMethodHints: Qt.ImhMultiLine
                // Typed or pasted text past the limit is cut off, on a whole character.
                onTextChanged: {
                    if (length > 2000) {
                        const at = cursorPosition
                        const cut = Ui.wholeCharacterCut(text, 2000)
                        text = text.substring(0, cut)
                        cursorPosition = Math.min(at, cut)
                    }
                }
                Keys.onPressed: function (event) {
                    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !(event.modifiers & Qt.ShiftModifier)
                            && field.preeditText.length === 0) {
                        event.accepted = true
                        composer.send()
                    }
                }
            }
            FontMetrics { id: fontMetrics; font: field.font }
        }

        FilledButton {
            id: sendButton
            objectName: "sendButton"
            enabled: composer.canSend
            busy: composer.thread !== null && composer.thread.sending
            iconName: "send"
            text: "Gönder"
            scale: enabled ? 1 : 0.85
            Behavior on scale { NumberAnimation { duration: Motion.duration(160) } }
            onClicked: composer.send()
        }
    }
}
