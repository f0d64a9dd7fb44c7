import Zelvora.Ui

// The theme's filled button (see PillButton).
PillButton {
    kind: "filled"
}
