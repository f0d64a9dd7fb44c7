pragma Singleton
import QtQml
import Zelvora.Theme

// The durations of the screens' animations: 0 while motion is off. A binding
// such as `duration: Motion.duration(250)` reads `disabled` through the call, so
// turning motion off (or on) reaches animations that already exist.
QtObject {
    readonly property bool disabled: MotionSwitch.disabled

    function duration(ms: int): int {
        return disabled ? 0 : ms
    }
}
