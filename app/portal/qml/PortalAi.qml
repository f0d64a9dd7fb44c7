pragma Singleton
import QtQuick
import Zelvora.Ui
import Zelvora.Scopes

// The one place where the portal screens ask for the AI consent before a
// message subject or body leaves the device. Resolves with true only for a
// signed-in user who has given it.
QtObject {
    function ensureConsent(item) {
        if (SessionScope.signedIn !== true) {
            SnackBar.show("Yapay zekâ için önce giriş yap.")
            return Promise.resolve(false)
        }
        if (SessionScope.aiConsent !== true) {
            SnackBar.show("Yapay zekâ için önce izin vermen gerekiyor.")
            return Promise.resolve(false)
        }
        return Promise.resolve(true)
    }
}
