import QtQuick
import Zelvora.Ui
import Zelvora.Account
import Zelvora.Motion

// The account area of the settings page: the signed-out card or the
// account card, cross-fading when the session changes.
Item {
    id: switcher
    objectName: "accountSwitcher"

    readonly property bool signedIn: SessionScope.signedIn

    width: parent ? parent.width : implicitWidth
    implicitWidth: 480
    implicitHeight: signedIn ? accountCard.implicitHeight : signedOutCard.implicitHeight

    SignedOutCard {
        id: signedOutCard
        width: switcher.width
        opacity: switcher.signedIn ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Motion.duration(300) } }
    }
    AccountCard {
        id: accountCard
        width: switcher.width
        opacity: switcher.signedIn ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Motion.duration(300) } }
    }
}
