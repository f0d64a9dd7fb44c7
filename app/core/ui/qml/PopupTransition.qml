import QtQuick

// A popup's entrance or exit as the Material style draws it, its durations
// through Motion: with motion off a dialog, menu or tooltip opens and closes
// at once.
Transition {
    id: transition

    // false: the exit.
    property bool entering: true
    // Dialogs, menus and lists grow from 0.9 as they enter; a dialog shrinks
    // back as it leaves. Tooltips only fade.
    property bool scales: true
    property int fadeMs: 150
    property int fadeEasing: Easing.OutCubic

    NumberAnimation {
        property: "opacity"
        from: transition.entering ? 0 : 1
        to: transition.entering ? 1 : 0
        easing.type: transition.fadeEasing
        duration: Motion.duration(transition.fadeMs)
    }
    NumberAnimation {
        property: "scale"
        from: transition.scales && transition.entering ? 0.9 : 1
        to: transition.scales && !transition.entering ? 0.9 : 1
        easing.type: Easing.OutQuint
        duration: transition.scales ? Motion.duration(220) : 0
    }
}
