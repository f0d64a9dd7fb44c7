#pragma once

// Every QML module of the application. Include once in each executable that
// shows application screens (the module entry, screen tests): a static QML
// plugin's types and files only register when it is imported by name.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Zelvora_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_MotionPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_PortalPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_AcademicsPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_AiPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_MessagingPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_AdminPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_RootPlugin)
