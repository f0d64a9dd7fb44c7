import QtQuick
import Zelvora.Ui
import QtQuick.Controls
import QtQuick.Controls.Material

// A drop-down drawn like OutlinedField: the label rests in the box while
// nothing is chosen and floats onto the top edge once a value shows, so the
// chosen value never hides what the field is for. A set `hint` shows in
// the box instead of the value (a drop-down without a label).
ComboBox {
    id: combo

    property string label
    property string hint
    property string iconName
    property string supportingText
    property bool error: false
    property bool dense: false
    property real radius: 4

    readonly property real labelRoom: label.length > 0 ? 8 : 0
    readonly property real boxHeight: dense ? 40 : 48
    readonly property bool hasValue: displayText.length > 0 && currentIndex >= 0

    topInset: labelRoom
    bottomInset: supportingText.length > 0 ? 20 : 0
    leftInset: 0
    rightInset: 0
    topPadding: topInset
    bottomPadding: bottomInset
    leftPadding: iconName.length > 0 ? 44 : 16
    rightPadding: 12 + (indicator ? indicator.width : 0) + 4
    implicitHeight: topInset + boxHeight + bottomInset
    hoverEnabled: true
    Accessible.name: label
    // The list opens under the box, leaving the label and the value in view.
    popup.y: topInset + boxHeight
    popup.enter: PopupTransition {}
    popup.exit: PopupTransition { entering: false; scales: false }
    popup.background: PopupSurface {}
    // The list and its entries with the screens' ink and scroll bar, which
    // go through Motion (the style's fade on clocks of their own).
    popup.contentItem: ListView {
        clip: true
        implicitHeight: contentHeight
        model: combo.delegateModel
        currentIndex: combo.highlightedIndex
        highlightMoveDuration: 0
        ScrollBar.vertical: AppScrollBar {}
    }
    delegate: AppMenuItem {
        required property var model
        required property int index
        width: ListView.view.width
        text: combo.textRole ? (Array.isArray(combo.model) ? model.modelData[combo.textRole] : model[combo.textRole])
                             : model.modelData
        // The chosen entry in the accent colour, as the style marks it.
        Material.foreground: combo.currentIndex === index ? combo.Material.accent : combo.Material.foreground
        highlighted: combo.highlightedIndex === index
        hoverEnabled: combo.hoverEnabled
    }
    font: Style.bodyLarge

    contentItem: Text {
        text: combo.hint.length > 0 ? combo.hint : combo.hasValue ? combo.displayText : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font: combo.font
        color: !combo.enabled ? Style.alpha(Style.colors.onSurface, 0.38)
             : combo.hint.length > 0 ? Style.colors.onSurfaceVariant : Style.colors.onSurface
    }

    indicator: Icon {
        x: combo.width - width - 12
        y: combo.topInset + (combo.boxHeight - height) / 2
        name: "expand"
        size: 20
        rotation: combo.popup.visible ? 180 : 0
        color: combo.enabled ? Style.colors.onSurfaceVariant : Style.alpha(Style.colors.onSurface, 0.38)
    }

    background: FieldFrame {
        label: combo.label
        floated: combo.hasValue || combo.popup.visible
        focused: combo.visualFocus || combo.popup.visible
        hovered: combo.hovered
        active: combo.enabled
        error: combo.error
        supportingText: combo.supportingText
        radius: combo.radius
        restingX: combo.leftPadding
    }

    Icon {
        visible: combo.iconName.length > 0
        x: 12
        y: combo.topInset + (combo.boxHeight - height) / 2
        name: combo.iconName.length > 0 ? combo.iconName : "info"
        size: 20
        color: combo.error ? Style.colors.error : Style.colors.onSurfaceVariant
    }
}
