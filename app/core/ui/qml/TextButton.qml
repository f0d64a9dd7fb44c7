import Zelvora.Ui

// The theme's text button (see PillButton).
PillButton {
    kind: "text"
}
