import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Templates
import QtQuick.Layouts
import QtQuick.Shapes
import QtQuick.Window
import Zelvora.Theme
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Account
import Zelvora.Academics
import Zelvora.Ai
import Zelvora.Messaging
import Zelvora.Shell

// The modules the first screen imports, compiled on their own before the
// application: once this is ready, their plug-ins are started and the rest
// of the compile no longer waits for the UI thread, which then makes the
// window beside it.
QtObject {}
