import QtQuick
import Zelvora.Shell

// One section's screen, or a neutral page while its screen is not built in.
Item {
    id: body

    property int section: 0
    property bool oisVisible: false
    property Item host: null
    readonly property url url: Shell.screenUrl(section, oisVisible)
    readonly property var placeholder: Shell.placeholder(section)

    Loader {
        id: loader
        anchors.fill: parent
        source: body.url
        onLoaded: {
            if (item.hasOwnProperty("coreStatus") && body.host)
                item.coreStatus = Qt.binding(function () { return body.host.coreStatus })
            if (item.hasOwnProperty("selectSection") && body.host)
                item.selectSection = body.host.select
        }
    }
    // Made only where it shows: most sections have their screen.
    Loader {
        anchors.fill: parent
        active: body.url.toString().length === 0 || loader.status === Loader.Error
        sourceComponent: PortalPlaceholderPage {
            objectName: "placeholder" + body.section
            icon: body.placeholder.icon
            title: body.placeholder.title
            // Unlocked portal sections without their screen show just the name.
            text: body.oisVisible ? "" : body.placeholder.text
        }
    }
}
