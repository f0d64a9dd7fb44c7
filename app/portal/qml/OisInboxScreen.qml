import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Portal

// The portal inbox: search, unread marks and, with the portal AI on, the
// AI rating with its very-important filter.
PortalPage {
    readonly property OisDialogs oisDialogs: OisDialogs {}
    id: screen
    objectName: "oisInboxScreen"
    title: "OİS Mesajları"

    property alias view: inbox
    // The AI consent step (the AI screens' gate, handed down by whoever opens
    // this screen): item -> Promise of whether the AI may be used.
    property var ensureConsent: null
    OisInboxView {
        id: inbox
        controller: OisScope
        settings: SettingsScope
    }

    Component { id: messagePage; OisMessageScreen {} }

    function open(row) {
        var id = row.id
        var unread = row.unread
        Navigator.push(messagePage, {
            messageId: id,
            ensureConsent: screen.ensureConsent,
            message: inbox.messageData(id),
            closed: function () {
                if (unread && inbox)
                    inbox.markRead(id)
            }
        })
    }

    function connectPortal() {
        oisDialogs.showOisConnectDialog(screen).then(function () {
            if (inbox)
                inbox.load()
        })
    }

    function findImportant() {
        PortalConsent.ask(screen.ensureConsent, screen).then(function (ok) {
            if (ok === true && inbox)
                inbox.rateWithAi()
        })
    }

    // Once, after the first frame.
    Timer { interval: 0; running: true; onTriggered: inbox.load() }

    PageHeader {
        id: header
        anchors.fill: parent
        title: "OİS Mesajları"
        subtitle: inbox.subtitle
        actions: [
            TonalButton {
                objectName: "inboxConnect"
                visible: !inbox.connected
                width: visible ? implicitWidth : 0
                iconName: "login"
                text: "OİS'e bağlan"
                onClicked: screen.connectPortal()
            },
            IconButton {
                objectName: "inboxRefresh"
                visible: inbox.connected
                width: visible ? implicitWidth : 0
                iconName: "refresh"
                tooltip: "Yenile"
                enabled: !inbox.busy
                opacity: enabled ? 1 : 0.38
                onClicked: inbox.load()
            }
        ]

        Text {
            objectName: "inboxError"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: inbox.errorText.length > 0
            text: inbox.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodyMedium
            color: Style.colors.error
        }

        Item {
            visible: inbox.showSpinner
            height: visible ? 96 : 0
            Spinner {
                objectName: "inboxSpinner"
                anchors.centerIn: parent
                running: parent.visible
            }
        }

        OutlinedField {
            objectName: "inboxSearch"
            visible: inbox.showSearch
            iconName: "search"
            hint: "Mesajlarda ara (konu, gönderen, ders kodu)"
            onTextChanged: inbox.query = text
        }

        Flow {
            visible: inbox.showAiButton || inbox.showChip
            spacing: 8
            // Apart from the search field above and the note below.
            topPadding: 12
            bottomPadding: 6
            TonalButton {
                id: aiButton
                objectName: "inboxAiButton"
                visible: inbox.showAiButton
                enabled: !inbox.busy
                iconName: "sparkle"
                text: inbox.aiButtonLabel
                onClicked: screen.findImportant()
            }
            // A Flow places its items itself: the chip is centred beside the
            // button inside a box of the button's height.
            Item {
                visible: inbox.showChip
                width: chip.width
                height: aiButton.visible ? Math.max(aiButton.height, chip.height) : chip.height
                Chip {
                    id: chip
                    objectName: "inboxImportantChip"
                    anchors.verticalCenter: parent.verticalCenter
                    checkable: true
                    checked: inbox.onlyImportant
                    iconName: "priority"
                    text: inbox.chipLabel
                    onToggled: inbox.onlyImportant = checked
                }
            }
        }
        Text {
            objectName: "inboxAiNote"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: inbox.showNote
            bottomPadding: 8
            text: "Yapay zekâya sadece konu başlıkları ve ders kodları gider (hoca adı gitmez); mesajlar açılmaz, okundu olmaz. 1 sohbet hakkı."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodySmall
            color: Style.colors.onSurfaceVariant
        }

        // Empty states.
        Item {
            objectName: "inboxEmpty"
            visible: inbox.emptyText.length > 0
            height: visible ? emptyColumn.implicitHeight + 96 : 0
            Column {
                id: emptyColumn
                y: 48
                width: parent.width
                spacing: 12
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "inbox"
                    size: 48
                    color: Style.colors.onSurfaceVariant
                }
                Text {
                    objectName: "inboxEmptyText"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: inbox.emptyText
                    textFormat: Text.PlainText
                    font: Style.bodyLarge
                    color: Style.colors.onSurfaceVariant
                }
            }
        }

        Column {
            objectName: "inboxRows"
            spacing: 8
            height: implicitHeight
            // Rows are kept by message id: a keystroke, a read mark or a
            // rating changes the rows it touches and leaves the others be.
            Repeater {
                model: inbox.rowModel
                delegate: FadeSlideIn {
                    id: rowItem
                    required property var model
                    required property int index
                    width: parent.width
                    height: card.height
                    // The entrance plays on a row's first appearance only, not
                    // when the search brings it back.
                    delay: model.firstShow ? 60 * Math.min(index, 24) : 0
                    duration: model.firstShow ? 500 : 0
                    InboxRow {
                        id: card
                        objectName: "inboxRow" + rowItem.model.id
                        width: rowItem.width
                        message: rowItem.model
                        onClicked: screen.open(rowItem.model)
                    }
                }
            }
        }
    }
}
