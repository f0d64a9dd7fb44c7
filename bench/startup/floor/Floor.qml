import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// The floor: a bare Material window of the same size with about forty
// ordinary controls, nothing behind them.
ApplicationWindow {
    width: 1280
    height: 720
    visible: true
    title: "Floor"
    Material.theme: Material.Light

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
