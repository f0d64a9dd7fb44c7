import Zelvora.Ui

// The theme's outlined button (see PillButton).
PillButton {
    kind: "outlined"
}
