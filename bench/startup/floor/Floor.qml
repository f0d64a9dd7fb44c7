import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// The floor: a bare Material window of the same size with about forty
// ordinary controls over a backdrop painted once (two soft gradient blobs).
ApplicationWindow {
    width: 1280
    height: 720
    visible: true
    title: "Floor"
    Material.theme: Material.Light

    background: Canvas {
        onPaint: {
            const ctx = getContext("2d")
            ctx.fillStyle = "#f6f5fb"
            ctx.fillRect(0, 0, width, height)
            const blobs = [[0.2, 0.25, 0.45, "#d9d4ff"], [0.8, 0.7, 0.5, "#ffd9ec"]]
            for (let i = 0; i < blobs.length; ++i) {
                const b = blobs[i]
                const r = b[2] * Math.max(width, height)
                const g = ctx.createRadialGradient(b[0] * width, b[1] * height, 0, b[0] * width, b[1] * height, r)
                g.addColorStop(0, b[3])
                g.addColorStop(1, "transparent")
                ctx.fillStyle = g
                ctx.fillRect(0, 0, width, height)
            }
        }
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton { text: "Menü" }
            Label { text: "Başlık"; Layout.fillWidth: true }
            ToolButton { text: "Ayarlar" }
        }
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 16
        columns: 4
        Repeater {
            model: 8
            Button { text: "Düğme " + index }
        }
        Repeater {
            model: 6
            TextField { placeholderText: "Alan " + index }
        }
        Repeater {
            model: 6
            CheckBox { text: "Seçenek " + index }
        }
        Repeater {
            model: 4
            Switch { text: "Anahtar " + index }
        }
        Repeater {
            model: 4
            Slider { value: index / 4 }
        }
        Repeater {
            model: 4
            ComboBox { model: ["Bir", "İki", "Üç"] }
        }
        Repeater {
            model: 4
            RadioButton { text: "Radyo " + index }
        }
        Repeater {
            model: 2
            ProgressBar { value: 0.4 }
        }
        Repeater {
            model: 2
            SpinBox { value: index }
        }
    }
}
