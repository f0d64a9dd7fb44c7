import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Messaging
import Zelvora.Account

// The messages section: one panel per chat state.
Item {
    readonly property AccountLinks accountLinks: AccountLinks {}
    id: screen
    objectName: "messagesScreen"
    property alias view: conversations
    property bool showTitle: true
    ConversationsView { id: conversations; controller: ChatScope }

    Rectangle {
        anchors.fill: parent
        color: Style.colors.surface
    }

    InfoPanel {
        objectName: "signedOutPanel"
        anchors.fill: parent
        visible: conversations.state === 0
        icon: "lock"
        title: "Mesajlaşmak için giriş yap"
        text: "Genel sohbet, bölüm odan ve özel mesajlar hesabınla açılır."
        buttonLabel: "Giriş yap"
        onActivated: screen.accountLinks.showSignInScreen()
    }

    Spinner {
        objectName: "messagesLoading"
        anchors.centerIn: parent
        visible: conversations.state === 1
        running: visible
    }

    Loader {
        anchors.fill: parent
        active: conversations.state === 2
        sourceComponent: MessagesLayout { view: conversations; showTitle: screen.showTitle }
    }

    Loader {
        anchors.fill: parent
        active: conversations.state === 3
        sourceComponent: InfoPanel {
            objectName: "errorPanel"
            icon: "cloudOff"
            title: "Mesajlar yüklenemedi"
            text: conversations.error
            buttonLabel: "Tekrar dene"
            onActivated: conversations.reload()
        }
    }
}
