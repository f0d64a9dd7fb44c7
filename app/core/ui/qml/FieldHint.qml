import QtQuick
import Zelvora.Ui

// The hint of an empty text field or area, drawn where its text starts.
// Qt 6.5's Material style and later float a field's own placeholder onto its
// top edge once it has focus or text, over our frames and labels, so our
// fields leave the control's placeholder empty and show this in its place,
// alike with every Qt.
Text {
    // A TextField or a TextArea: no common type has what is read here.
    property var field: parent

    objectName: "fieldHint"
    Accessible.ignored: true
    x: field.leftPadding
    y: field.topPadding
    width: Math.max(0, field.width - field.leftPadding - field.rightPadding)
    height: Math.max(0, field.height - field.topPadding - field.bottomPadding)
    horizontalAlignment: field.effectiveHorizontalAlignment
    verticalAlignment: field.verticalAlignment
    visible: text.length > 0 && field.length === 0 && field.preeditText.length === 0
    textFormat: Text.PlainText
    elide: Text.ElideRight
    font: field.font
    color: Style.colors.onSurfaceVariant
}
