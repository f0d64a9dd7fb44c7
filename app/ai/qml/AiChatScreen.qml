import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Ai

// The course assistant: one conversation in the page's memory, sent whole
// with every question; the day's credits in the bar.
Rectangle {
    id: page
    objectName: "aiChatScreen"
    color: Style.pageBackground

    readonly property alias chat: chatModel

    AiChatModel {
        id: chatModel
        onScrollToEndRequested: scrollTimer.restart()
        onFocusRequested: inputBar.focusField()
    }

    // After the next frame, so the new item is laid out.
    Timer {
        id: scrollTimer
        interval: 1
        onTriggered: list.scrollToEnd()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AiPageBar {
            Layout.fillWidth: true
            title: "Yapay zekâ sohbet"
            backName: "chatBack"
            Chip {
                id: creditsChip
                objectName: "chatCredits"
                visible: chatModel.quotaKnown
                anchors.verticalCenter: parent.verticalCenter
                text: chatModel.creditText
                font.capitalization: Font.MixedCase
                iconName: "bolt"
                hoverEnabled: true
                Tip {
                    visible: creditsChip.hovered
                    text: "Her mesaj 1 hak harcar. Haklar her gece yenilenir."
                }
            }
            AiIconButton {
                objectName: "chatNew"
                iconName: "addComment"
                tooltip: "Yeni sohbet"
                enabled: chatModel.canStartOver
                onClicked: chatModel.newConversation()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AiSignInPrompt {
                anchors.fill: parent
                visible: !chatModel.signedIn
                text: "Yapay zekâ sohbeti için giriş yapmalısın."
            }

            AiConsentGate {
                anchors.fill: parent
                visible: chatModel.signedIn

                ColumnLayout {
                    id: column
                    width: Math.min(860, parent.width - 32)
                    height: parent.height
                    x: (parent.width - width) / 2
                    spacing: 8

                    OutlinedField {
                        id: courseField
                        objectName: "chatCourse"
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        hint: "Hangi ders? (isteğe bağlı, cevaplar buna göre olur)"
                        iconName: "school"
                        maximumLength: 120
                        text: chatModel.course
                        onTextChanged: if (chatModel.course !== text) chatModel.course = text
                    }

                    AiChatEmptyState {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        visible: chatModel.messages.count === 0
                        onSuggestionPicked: function (text) { inputBar.putText(text) }
                    }

                    ListView {
                        id: list
                        objectName: "chatList"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        visible: chatModel.messages.count > 0
                        clip: true
                        spacing: 12
                        model: chatModel.messages
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: AppScrollBar {}

                        function scrollToEnd() {
                            var target = Math.max(originY, contentHeight + originY - height)
                            scrollAnimation.to = target
                            scrollAnimation.restart()
                        }
                        NumberAnimation {
                            id: scrollAnimation
                            target: list
                            property: "contentY"
                            duration: Motion.duration(250)
                            easing.type: Easing.OutCubic
                        }

                        header: Item { width: 1; height: 8 }
                        delegate: FadeSlideIn {
                            id: fadeSlideInDelegate
                            required property var model
                            width: list.width
                            height: chatBubble.implicitHeight
                            duration: 260
                            offset: Qt.point(0, 0.2)
                            AiChatBubble {
                                id: chatBubble
                                width: list.width
                                isUser: fadeSlideInDelegate.model.isUser
                                content: fadeSlideInDelegate.model.content
                                onCopyRequested: chatModel.copyAnswer(index)
                            }
                        }
                        footer: Column {
                            width: list.width
                            topPadding: 12
                            bottomPadding: 8
                            spacing: 12
                            AiTypingIndicator { visible: chatModel.sending }
                            AiChatErrorCard {
                                width: parent.width
                                visible: chatModel.hasError
                                text: chatModel.error
                                onRetry: chatModel.retryLast()
                            }
                        }
                    }

                    AiChatInputBar {
                        id: inputBar
                        Layout.fillWidth: true
                        Layout.bottomMargin: 8
                        chat: chatModel
                    }
                }
            }
        }
    }
}
