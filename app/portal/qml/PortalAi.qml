pragma Singleton
import QtQuick
import Zelvora.Ui
import Zelvora.Scopes
import Zelvora.Ai

// The one place where the portal screens ask for the AI consent before a
// message subject or body leaves the device.
QtObject {
    // The shared gate: sign-in when signed out, else the consent page when
    // the consent is missing; resolves with whether the AI may be used.
    function ensureConsent(item) {
        return AiConsent.ensureAiConsent(item)
    }
}
