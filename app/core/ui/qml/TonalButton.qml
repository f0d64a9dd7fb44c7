import Zelvora.Ui

// The theme's tonal button (see PillButton).
PillButton {
    kind: "tonal"
}
