import QtQuick
import Zelvora.Ui
import QtQuick.Controls

// A multi-line OutlinedField: the label rests on the first line while the
// area is empty and floats onto the top edge once it holds text or has
// focus. In a ScrollView the outline stays put while the text scrolls.
TextArea {
    id: area

    property string label
    // Shown inside the empty area (see FieldHint).
    property string hint
    property string supportingText
    property bool error: false
    property real radius: 4

    readonly property real labelRoom: label.length > 0 ? 8 : 0

    topInset: labelRoom
    bottomInset: supportingText.length > 0 ? 20 : 0
    leftInset: 0
    rightInset: 0
    topPadding: topInset + 12
    bottomPadding: bottomInset + 12
    leftPadding: 16
    rightPadding: 16
    font: Style.bodyLarge
    color: enabled ? Style.colors.onSurface : Style.alpha(Style.colors.onSurface, 0.38)
    selectByMouse: true
    hoverEnabled: true
    Accessible.name: label.length > 0 ? label : hint
    // Tab and Shift+Tab leave the area as they leave a one-line field: a
    // typed tab is of no use in these texts, and the keyboard must get out.
    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

    FieldHint {
        text: area.hint
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }

    background: FieldFrame {
        label: area.label
        floated: area.length > 0 || area.preeditText.length > 0 || area.activeFocus
        focused: area.activeFocus
        hovered: area.hovered
        active: area.enabled
        error: area.error
        supportingText: area.supportingText
        radius: area.radius
        restingX: 16
        // The resting label sits on the first line, not in the middle.
        restingY: area.topPadding - area.topInset
    }
}
