import QtQuick
import Zelvora.Ui
import QtQuick.Controls

// An outlined text field whose label stays visible: it rests in the box
// while the field is empty and floats onto the top edge once it holds text
// or has focus. `supportingText` (a hint, or the error when `error` is set)
// and the character counter (`showCounter` with a maximumLength) sit under
// the box. `hint` shows inside the empty box while the label floats (or
// always, in a field without a label).
TextField {
    id: field

    property string label
    property string hint
    property string iconName
    property string supportingText
    property bool error: false
    property bool showCounter: false
    property bool dense: false
    property real radius: 4

    readonly property real labelRoom: label.length > 0 ? 8 : 0
    readonly property real boxHeight: dense ? 40 : 48
    readonly property bool hasSupport: supportingText.length > 0 || showCounter

    topInset: labelRoom
    bottomInset: hasSupport ? 20 : 0
    leftInset: 0
    rightInset: 0
    topPadding: topInset + 4
    bottomPadding: bottomInset + 4
    leftPadding: iconName.length > 0 ? 44 : 16
    rightPadding: 16
    implicitHeight: topInset + boxHeight + bottomInset
    font: Style.bodyLarge
    color: enabled ? Style.colors.onSurface : Style.alpha(Style.colors.onSurface, 0.38)
    // A screen reader gets the label (in password mode too) and the shown
    // text, never a typed password: see field_accessible.h.
    readonly property bool hintShown: (label.length === 0 || activeFocus) && hint.length > 0
    selectByMouse: true
    hoverEnabled: true
    Accessible.name: label.length > 0 ? label : hint

    background: FieldFrame {
        label: field.label
        floated: field.length > 0 || field.preeditText.length > 0 || field.activeFocus
        focused: field.activeFocus
        hovered: field.hovered
        active: field.enabled
        error: field.error
        supportingText: field.supportingText
        counterText: field.showCounter ? field.length + "/" + field.maximumLength : ""
        radius: field.radius
        restingX: field.leftPadding
    }

    FieldHint {
        text: field.hintShown ? field.hint : ""
    }

    Icon {
        visible: field.iconName.length > 0
        x: 12
        y: field.topInset + (field.boxHeight - height) / 2
        name: field.iconName.length > 0 ? field.iconName : "info"
        size: 20
        color: field.error ? Style.colors.error : Style.colors.onSurfaceVariant
    }
}
