import QtQuick
import Zelvora.Ui
import Zelvora.Account

// The consent step of one-off AI actions. ensureAiConsent(item) resolves with
// true only for a signed-in user who has consented; otherwise it leads to the
// sign-in page (and gives false, whatever happens there) or to the consent page
// (and gives the consent as read after that page has closed). Made where it
// is used: a singleton would be loaded by the consent page's own files.
QtObject {
    readonly property AccountLinks accountLinks: AccountLinks {}
    readonly property Component consentPage: Component { AiConsentPage {} }

    function granted() {
        return SessionScope !== null && SessionScope.signedIn && SessionScope.aiConsent === true
    }

    function ensureAiConsent(item) {
        if (SessionScope === null || !SessionScope.signedIn)
            return accountLinks.showSignInScreen().then(function () { return false })
        if (granted())
            return Promise.resolve(true)
        return Navigator.pushAndWait(consentPage).then(function () { return granted() })
    }
}
