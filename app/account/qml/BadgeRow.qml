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
    spacing: compact ? 4 : 6

    Repeater {
        model: row.ordered
        BadgeChip {
            required property string modelData
            badgeId: modelData
            compact: row.compact
        }
    }
}
