import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Ai

// The question field (Return sends, Shift+Return breaks the line) and "Gönder".
Item {
    id: bar
    required property AiChatModel chat
    readonly property alias field: area

    implicitHeight: row.implicitHeight + 16

    function focusField() { area.forceActiveFocus() }
    function putText(text) {
        area.text = text
        area.cursorPosition = area.length
        area.forceActiveFocus()
    }

    RowLayout {
        id: row
        x: 0
        y: 8
        width: parent.width
        spacing: 8
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Math.max(48, flick.height + 8)
            radius: 24
            color: Style.colors.surfaceContainerHigh
            Flickable {
                id: flick
                x: 20
                y: 4
                width: parent.width - 40
                height: Math.min(area.implicitHeight, area.lineHeightPx * 6 + area.topPadding + area.bottomPadding)
                contentWidth: width
                contentHeight: area.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                TextArea.flickable: TextArea {
                    id: area
                    objectName: "chatQuestion"
                    Accessible.name: "Sorunu yaz…"
                    readonly property real lineHeightPx: fontMetrics.lineSpacing
                    FieldHint {
                        text: "Sorunu yaz…"
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                    }
                    wrapMode: TextArea.Wrap
                    textFormat: TextEdit.PlainText
                    font: Style.bodyLarge
                    color: Style.colors.onSurface
                    background: null
                    leftPadding: 0
                    rightPadding: 0
                    inputMethodHints: Qt.ImhMultiLine
                    FontMetrics { id: fontMetrics; font: area.font }
                    onTextChanged: {
                        // The 4000-character limit, also for pasted text; never
                        // in the middle of an input-method composition.
                        if (!inputMethodComposing && text.length > 4000) {
                            var cut = bar.chat.limitText(text, 4000)
                            if (cut !== text) {
                                var pos = Math.min(cursorPosition, cut.length)
                                text = cut
                                cursorPosition = pos
                            }
                        }
                        if (bar.chat.question !== text)
                            bar.chat.question = text
                    }
                    // Tab leaves the question as it leaves any field.
                    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    Keys.onPressed: function (event) {
                        if (event.key === Qt.Key_Return && !(event.modifiers & Qt.ShiftModifier)
                                && !(event.modifiers & Qt.KeypadModifier) && !event.isAutoRepeat) {
                            event.accepted = true
                            bar.chat.send()
                        }
                    }
                    Connections {
                        target: bar.chat
                        function onQuestionChanged() {
                            if (area.text !== bar.chat.question)
                                area.text = bar.chat.question
                        }
                    }
                }
            }
        }
        AbstractButton {
            id: sendButton
            objectName: "chatSend"
            implicitWidth: 48
            implicitHeight: 48
            enabled: !bar.chat.sending
            hoverEnabled: true
            Layout.alignment: Qt.AlignBottom
            Accessible.name: "Gönder"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing {}
            background: Rectangle {
                radius: 24
                color: sendButton.enabled ? (sendButton.hovered ? Qt.darker(Style.colors.primary, 1.08) : Style.colors.primary)
                                          : Style.alpha(Style.colors.onSurface, 0.12)
            }
            contentItem: Item {
                AiIcon {
                    anchors.centerIn: parent
                    visible: !bar.chat.sending
                    name: "send"
                    size: 22
                    color: Style.colors.onPrimary
                }
                Spinner {
                    objectName: "chatSendProgress"
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    padding: 0
                    visible: bar.chat.sending
                    running: visible
                }
            }
            Tip {
                visible: sendButton.hovered
                text: "Gönder"
            }
            onClicked: bar.chat.send()
        }
    }
}
