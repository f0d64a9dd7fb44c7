import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Portal

// One portal message: the AI summary, the message with its body, and the
// attachments.
PortalPage {
    id: screen
    objectName: "oisMessageScreen"

    property var messageId
    // The inbox row: id, sender, subject, recipients, date, read.
    property var message: ({})
    // Called once the page has closed.
    property var closed
    // As the inbox's: item -> Promise of whether the AI may be used.
    property var ensureConsent: null

    property alias view: view
    OisMessageView {
        id: view
        controller: OisScope
        settings: SettingsScope
        message: screen.message
    }
    title: view.title

    function summarize() {
        if (!view.detailLoaded)
            return
        PortalConsent.ask(screen.ensureConsent, screen).then(function (ok) {
            if (ok === true && view)
                view.summarizeWithAi()
        })
    }

    Timer { interval: 0; running: true; onTriggered: view.loadDetail() }
    Component.onDestruction: {
        if (typeof screen.closed === "function")
            screen.closed.call(null)
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        Column {
            id: column
            x: (flick.width - width) / 2
            y: 16
            width: Math.min(800, flick.width - 32)
            spacing: 16

            // AI summary, or the button that makes one.
            Rectangle {
                objectName: "messageSummaryCard"
                visible: view.aiOn && view.summary.length > 0
                width: parent.width
                height: visible ? summaryColumn.implicitHeight + 32 : 0
                radius: 16
                color: Style.colors.primaryContainer
                Column {
                    id: summaryColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8
                    Row {
                        spacing: 8
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "sparkle"
                            size: 18
                            color: Style.colors.onPrimaryContainer
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Yapay zekâ özeti"
                            textFormat: Text.PlainText
                            font: Style.titleSmall
                            color: Style.colors.onPrimaryContainer
                        }
                    }
                    TextEdit {
                        objectName: "messageSummary"
                        // Selectable text, read as text rather than as a field.
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        text: view.summary
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font: Style.bodyMedium
                        color: Style.colors.onPrimaryContainer
                        selectionColor: Style.alpha(Style.colors.primary, 0.35)
                    }
                }
            }
            Flow {
                visible: view.showSummaryButton
                width: parent.width
                height: visible ? implicitHeight : 0
                spacing: 12
                TonalButton {
                    id: summaryButton
                    objectName: "messageSummaryButton"
                    enabled: !view.busy
                    busy: view.busy
                    iconName: "sparkle"
                    text: "Yapay zekâ özeti"
                    onClicked: screen.summarize()
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: Math.min(implicitWidth, column.width)
                    topPadding: 12
                    text: "Özet, yapılacaklar ve tarihler · mesaj metni gönderilir, 1 sohbet hakkı"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Style.bodySmall
                    color: Style.colors.onSurfaceVariant
                }
            }

            // The message.
            Rectangle {
                objectName: "messageCard"
                width: parent.width
                height: card.implicitHeight + 40
                radius: 16
                color: Style.colors.surfaceContainerLow
                border.width: 1
                border.color: Style.alpha(Style.colors.outlineVariant, 0.6)
                Column {
                    id: card
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: 12
                    TextEdit {
                        objectName: "messageSubject"
                        // Selectable text, read as text rather than as a field.
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        text: view.subject
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font: Style.titleLarge
                        color: Style.colors.onSurface
                        selectionColor: Style.alpha(Style.colors.primary, 0.35)
                    }
                    OisTriageChip {
                        visible: !!view.triage
                        width: parent.width
                        height: visible ? implicitHeight : 0
                        triage: view.triage
                    }
                    Row {
                        width: parent.width
                        spacing: 12
                        Rectangle {
                            width: 40
                            height: 40
                            radius: 20
                            color: Style.colors.secondaryContainer
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                anchors.centerIn: parent
                                text: view.initials
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                font.bold: true
                                color: Style.colors.onSecondaryContainer
                            }
                        }
                        Column {
                            width: parent.width - 52
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                width: parent.width
                                text: view.sender
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Style.titleSmall
                                color: Style.colors.onSurface
                            }
                            Text {
                                objectName: "messageDate"
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                width: parent.width
                                visible: text.length > 0
                                text: view.dateLine
                                textFormat: Text.PlainText
                                font: Style.bodySmall
                                color: Style.colors.onSurfaceVariant
                            }
                        }
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        text: view.recipientsLine
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Style.bodySmall
                        color: Style.colors.onSurfaceVariant
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Style.colors.outlineVariant
                    }
                    Text {
                        objectName: "messageError"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        visible: view.errorText.length > 0
                        text: view.errorText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Style.bodyMedium
                        color: Style.colors.error
                    }
                    Item {
                        width: parent.width
                        visible: !view.detailLoaded && view.busy
                        height: visible ? 64 : 0
                        Spinner {
                            anchors.centerIn: parent
                            running: parent.visible
                        }
                    }
                    TextEdit {
                        objectName: "messageBody"
                        // Selectable text, read as text rather than as a field.
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        visible: view.detailLoaded
                        readOnly: true
                        selectByMouse: true
                        text: view.body
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font: Style.bodyLarge
                        color: Style.colors.onSurface
                        selectionColor: Style.alpha(Style.colors.primary, 0.35)
                    }
                }
            }

            // Attachments.
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: view.attachments.length > 0
                text: "Ekler"
                textFormat: Text.PlainText
                font: Style.titleMedium
                color: Style.colors.onSurface
            }
            Repeater {
                model: view.attachments
                delegate: AbstractButton {
                    id: attachment
                    required property string modelData
                    required property int index
                    objectName: "messageAttachment" + index
                    width: column.width
                    height: 56
                    hoverEnabled: true
                    enabled: !view.busy
                    Accessible.name: modelData
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    FocusRing { radius: 15 }
                    background: Rectangle {
                        radius: 12
                        color: attachment.hovered ? Style.colors.surfaceContainer : Style.colors.surfaceContainerLow
                        border.width: 1
                        border.color: Style.alpha(Style.colors.outlineVariant, 0.6)
                        opacity: attachment.enabled ? 1 : 0.6
                    }
                    contentItem: Item {
                        Icon {
                            id: clip
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            name: "attachment"
                            size: 20
                            color: Style.colors.primary
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            anchors.left: clip.right
                            anchors.leftMargin: 12
                            anchors.right: download.left
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: attachment.modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            font: Style.bodyMedium
                            color: Style.colors.onSurface
                        }
                        Icon {
                            id: download
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            name: "download"
                            size: 20
                            color: Style.colors.onSurfaceVariant
                        }
                    }
                    onClicked: view.openAttachment(index)
                }
            }
        }
    }
}
