import QtQuick
import Zelvora.Ui

// The account pages any screen may open. Made where it is used (not a
// singleton, which every file importing this module would load, the
// sign-in page's own files included).
QtObject {
    readonly property Component signInScreen: Component { SignInScreen {} }
    readonly property Component legalTextPage: Component { LegalTextPage {} }

    // The one way in to the sign-in page; resolves when that page has closed.
    function showSignInScreen() { return Navigator.pushAndWait(signInScreen) }

    // A legal text ("kvkk", "transfer", "ai") on a page of its own.
    function showLegalText(documentId) { Navigator.push(legalTextPage, { documentId: documentId }) }
}
