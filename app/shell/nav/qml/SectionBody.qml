import QtQuick
import Zelvora.Shell

// One section's screen: the portal sections show their placeholder while
// portal features are hidden.
Item {
    id: body

    property int section: 0
    property bool oisVisible: false
    property var coreStatus: ({ ok: false, text: "" })
    // Makes a section current (the shell's select).
    property var selectSection: null
    property bool titledByBar: false
    readonly property var placeholder: Shell.placeholder(section)
    readonly property bool portalHidden: (section === 1 || section === 3) && !oisVisible
    readonly property alias item: loader.item

    Component {
        id: home
        HomePage {
            coreStatus: body.coreStatus
            selectSection: body.selectSection
        }
    }
    Component {
        id: placeholderPage
        PortalPlaceholderPage {
            objectName: "placeholder" + body.section
            icon: body.placeholder.icon
            title: body.placeholder.title
            text: body.placeholder.text
        }
    }

    // Made by type the first time another section is shown; kept in a plain
    // object so that making it notifies nothing.
    readonly property var made: ({ screens: null })
    function screenOf(index) {
        if (!made.screens) {
            made.screens = Qt.createQmlObject("import Zelvora.Shell\nSectionScreens {}", body, "SectionScreens")
            made.screens.body = body
        }
        return made.screens[["", "schedule", "courses", "exams", "messages", "tools", "settings"][index]]
    }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: body.portalHidden ? placeholderPage
                       : body.section === 0 ? home : body.screenOf(body.section)
    }
}
