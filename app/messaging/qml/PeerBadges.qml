import QtQuick
import Zelvora.Ui

// The compact badge row of a chat user's profile, from the account screens
// when they are part of the build; takes no space without badges.
Loader {
    id: loader
    objectName: "peerBadges"
    property var badges: []
    property bool isAdmin: false

    active: isAdmin || (badges && badges.length > 0)
    // No space in a row until there is something to show (the row's own
    // `visible` follows this one, so its badge list decides).
    visible: item !== null && item.ordered.length > 0
    source: Ui.screen("Zelvora/Account/BadgeRow.qml")

    Binding { target: loader.item; property: "badges"; value: loader.badges; when: loader.item !== null }
    Binding { target: loader.item; property: "isAdmin"; value: loader.isAdmin; when: loader.item !== null }
    Binding { target: loader.item; property: "compact"; value: true; when: loader.item !== null }
}
