pragma Singleton
import QtQuick

// Pages pushed over the shell (course detail, sign-in, the admin console, ...).
// The shell hosts the one stack and answers these requests; a screen only
// asks, with the page's component (declared by type where the page is known,
// so the compiler sees it) and its initial properties.
QtObject {
    id: nav

    signal pushRequested(Component page, var properties)
    signal popRequested()

    // Set by the host: how many pages lie over the shell.
    property int depth: 0

    function push(page, properties) {
        if (!page) {
            console.warn("Navigator.push: no page")
            return
        }
        pushRequested(page, properties === undefined ? {} : properties)
    }

    // Pushes a page and resolves once the stack is back below it.
    function pushAndWait(page, properties) {
        return new Promise(function (resolve) {
            var before = nav.depth
            nav.push(page, properties)
            if (nav.depth <= before) {
                resolve()
                return
            }
            var watch = function () {
                if (nav.depth <= before) {
                    nav.depthChanged.disconnect(watch)
                    resolve()
                }
            }
            nav.depthChanged.connect(watch)
        })
    }

    function pop() { popRequested() }
}
