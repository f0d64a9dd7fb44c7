pragma Singleton
import QtQuick

// Pages pushed over the shell (course detail, sign-in, the admin console, ...).
// The shell hosts the one stack and answers these requests; a screen only
// asks. `page` is a path in the application's resources
// ("Zelvora/Account/SignInScreen.qml") or a full URL.
QtObject {
    id: nav

    signal pushRequested(url page, var properties)
    signal popRequested()

    // Set by the host: how many pages lie over the shell.
    property int depth: 0
    // The last page asked for, for tests and for hosts that come later.
    property url lastPage

    function pageUrl(page) {
        var text = String(page)
        return text.indexOf(":") >= 0 ? text : "qrc:/" + text
    }

    function push(page, properties) {
        var u = pageUrl(page)
        lastPage = u
        pushRequested(u, properties === undefined ? {} : properties)
    }

    function pop() { popRequested() }
}
