import QtQuick
import Zelvora.Ui
import Zelvora.Account

// All badges of a profile in display order, wrapping; no space when empty.
Flow {
    id: row

    property var badges: []
    property bool isAdmin: false
    property bool compact: false

    readonly property var ordered: BadgeStyles.ordered(badges, isAdmin)

    visible: ordered.length > 0
    height: visible ? implicitHeight : 0
    // Flow has one spacing: 4 between lines, and each chip carries the rest
    // of its 6 to the next one when not compact.
    spacing: 4

    Repeater {
        model: row.ordered
        Item {
            required property string modelData
            implicitWidth: badge.implicitWidth + (row.compact ? 0 : 2)
            implicitHeight: badge.implicitHeight
            width: implicitWidth
            height: implicitHeight
            BadgeChip {
                id: badge
                width: implicitWidth
                height: implicitHeight
                badgeId: parent.modelData
                compact: row.compact
            }
        }
    }
}
