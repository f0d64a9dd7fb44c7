import QtQuick
import Zelvora.Account

// The compact badge row of a chat user's profile; no space without badges.
BadgeRow {
    objectName: "peerBadges"
    compact: true
}
