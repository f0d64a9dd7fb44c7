pragma Singleton
import QtQuick
import Zelvora.Ui
import Zelvora.Scopes

// The consent step of one-off AI actions. ensureAiConsent(item) resolves with
// true only for a signed-in user who has consented; otherwise it leads to the
// sign-in page (and gives false, whatever happens there) or to the consent page
// (and gives the consent as read after that page has closed).
QtObject {
    readonly property string signInPage: "Zelvora/Account/SignInScreen.qml"
    readonly property string consentPage: "Zelvora/Ai/AiConsentPage.qml"

    function granted() {
        return SessionScope !== null && SessionScope.signedIn && SessionScope.aiConsent === true
    }

    // Pushes a page and resolves once the stack is back below it.
    function pushAndWait(page) {
        return new Promise(function (resolve) {
            var before = Navigator.depth
            Navigator.push(page, {})
            if (Navigator.depth <= before) {
                resolve()
                return
            }
            var watch = function () {
                if (Navigator.depth <= before) {
                    Navigator.depthChanged.disconnect(watch)
                    resolve()
                }
            }
            Navigator.depthChanged.connect(watch)
        })
    }

    function ensureAiConsent(item) {
        if (SessionScope === null || !SessionScope.signedIn)
            return pushAndWait(signInPage).then(function () { return false })
        if (granted())
            return Promise.resolve(true)
        return pushAndWait(consentPage).then(function () { return granted() })
    }
}
