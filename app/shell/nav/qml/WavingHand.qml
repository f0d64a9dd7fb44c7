import QtQuick
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Theme

// 👋 swinging three times in the first 45 % of every 4 s, upright otherwise.
Text {
    id: hand
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    text: "👋"
    textFormat: Text.PlainText
    font: Theme.text.headlineMedium

    LoopingAnimation {
        id: loop
        period: 4000
        startValue: 0
        playing: true
        fps: 60
        holdAt: 0.45
    }

    readonly property real p: Math.max(0, Math.min(1, loop.value / 0.45))
    readonly property real angle: 0.3 * Math.pow(Math.sin(Math.PI * p), 2) * Math.sin(6 * Math.PI * p)
    transform: Rotation {
        origin.x: hand.width * 0.65
        origin.y: hand.height * 0.9
        angle: hand.angle * 180 / Math.PI
    }
}
