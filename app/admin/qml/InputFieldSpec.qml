import QtQuick

// One field of an InputDialog. Plain objects with the same names work too.
QtObject {
    property string label
    property string initialText
    // A line under the field; empty for none.
    property string footnote
    // Keyboard type.
    property int inputMethodHints: Qt.ImhNone
    property int echoMode: TextInput.Normal
    // Input formatters: a length cap and an optional validator of the keystrokes.
    property int maximumLength: 32767
    property var textValidator: null
}
