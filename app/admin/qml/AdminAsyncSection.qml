import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// Shows an AdminSection: a spinner until the first value, the error text with
// "Tekrar dene" when the first load failed, otherwise the builder's page
// (usually an AdminTabPage). A reload keeps the page until the new value
// arrives; a failed reload keeps it and shows nothing.
//
//   AdminOverviewModel { id: vm }
//   AdminAsyncSection {
//       section: vm
//       builder: Component { AdminTabPage { Text { text: vm.value.title } } }
//   }
Item {
    id: root

    property var section // an AdminSection (its type has no QML name)
    property Component builder
    readonly property bool showsError: !!section && !section.hasValue && section.error.length > 0
    readonly property bool showsPage: !!section && section.hasValue
    readonly property Item page: pageLoader.item as Item

    function reload() {
        if (!section)
            return
        if (pageLoader.item && "refreshing" in pageLoader.item)
            pageLoader.item.refreshing = true
        section.reload(function () {
            if (pageLoader.item && "refreshing" in pageLoader.item)
                pageLoader.item.refreshing = false
        })
    }

    Spinner {
        objectName: "sectionSpinner"
        anchors.centerIn: parent
        visible: !!root.section && !root.showsPage && !root.showsError
        running: visible
    }

    Column {
        objectName: "sectionError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        visible: root.showsError
        spacing: 12
        Text {
            objectName: "sectionErrorText"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.section ? root.section.error : ""
            textFormat: Text.PlainText
            font: Style.bodyMedium
            color: Style.colors.onSurfaceVariant
        }
        TonalButton {
            objectName: "sectionRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tekrar dene"
            onClicked: root.section.reload()
        }
    }

    Loader {
        id: pageLoader
        objectName: "sectionPage"
        anchors.fill: parent
        active: root.showsPage
        sourceComponent: root.builder
    }
    Connections {
        target: pageLoader.item
        ignoreUnknownSignals: true
        function onRefreshRequested() { root.reload() }
    }
}
