pragma Singleton
import QtQuick

// The one place where the portal screens ask for the AI consent before a
// message subject or body leaves the device. The consent step itself belongs
// to the AI screens, above this module: the screens are handed it.
QtObject {
    // Resolves with whether the AI may be used; without a consent step, never.
    function ask(ensureConsent, item) {
        if (typeof ensureConsent !== "function") {
            console.warn("Portal AI asked without a consent step")
            return Promise.resolve(false)
        }
        return Promise.resolve(ensureConsent(item)).then(function (ok) { return ok === true })
    }
}
