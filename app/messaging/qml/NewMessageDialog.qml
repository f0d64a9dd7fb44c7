import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Messaging

// Finds a user by name and opens the direct conversation; `chosen` carries its key.
Dialog {
    id: dialog
    objectName: "newMessageDialog"
    enter: PopupTransition {}
    exit: PopupTransition { entering: false }
    Overlay.modal: DialogScrim {}
    property alias controller: search.controller
    property alias search: search
    signal chosen(string key)
    property bool choosing: false

    UserSearch {
        id: search
        onChosen: function (key) { dialog.chosen(key) }
        onFinished: dialog.destroy()
    }

    title: "Yeni mesaj"
    modal: true
    dim: true
    padding: 24
    topPadding: 8
    background: Rectangle {
        radius: 24
        color: Style.colors.surfaceContainerHigh
    }
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        font: Style.headlineSmall
        color: Style.colors.onSurface
        padding: 24
        bottomPadding: 8
    }
    anchors.centerIn: parent
    contentWidth: 400
    contentHeight: 360
    closePolicy: Popup.CloseOnEscape
    onOpened: field.forceActiveFocus()
    onClosed: {
        search.close()
        // A chosen profile is still being opened: the search ends it.
        if (!choosing)
            destroy()
    }

    Item {
        anchors.fill: parent

        OutlinedField {
            id: field
            objectName: "userSearchField"
            width: parent.width
            rightPadding: 40
            iconName: "search"
            hint: "Kullanıcı adı ara (en az 2 harf)"
            onTextChanged: search.query = text
            Spinner {
                objectName: "userSearchBusy"
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                width: 24; height: 24; padding: 0
                visible: search.busy
                running: visible
            }
        }

        Text {
            id: errorText
            objectName: "userSearchError"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.top: field.bottom
            anchors.topMargin: 4
            width: parent.width
            visible: search.error.length > 0
            height: visible ? implicitHeight : 0
            wrapMode: Text.Wrap
            text: search.error
            textFormat: Text.PlainText
            font: Style.bodySmall
            color: Style.colors.error
        }

        ListView {
            id: results
            objectName: "userSearchResults"
            anchors.top: errorText.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            model: search.results
            delegate: ItemDelegate {
                id: result
                required property var modelData
                required property int index
                objectName: "userResult:" + modelData.id
                Accessible.name: modelData.displayName
                width: results.width
                contentItem: Row {
                    spacing: 12
                    InitialsAvatar { size: 36; text: result.modelData.initials; anchors.verticalCenter: parent.verticalCenter }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: results.width - 36 - 12 - 32
                        Row {
                            spacing: 6
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                text: result.modelData.displayName
                                textFormat: Text.PlainText
                                font: Style.titleSmall
                                color: Style.colors.onSurface
                            }
                            PeerBadges {
                                anchors.verticalCenter: parent.verticalCenter
                                badges: result.modelData.badges
                                isAdmin: result.modelData.isAdmin
                            }
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            elide: Text.ElideRight
                            text: result.modelData.detail
                            textFormat: Text.PlainText
                            font: Style.bodySmall
                            color: Style.colors.onSurfaceVariant
                        }
                    }
                }
                onClicked: {
                    dialog.choosing = true
                    search.choose(result.index)
                    dialog.close()
                }
            }

            Text {
                objectName: "nobodyFound"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.centerIn: parent
                visible: search.nobodyFound
                text: "Kimse bulunamadı."
                textFormat: Text.PlainText
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        TextButton {
            objectName: "newMessageClose"
            text: "Kapat"
            Layout.bottomMargin: 16
            Layout.rightMargin: 16
            onClicked: dialog.close()
        }
    }
}
