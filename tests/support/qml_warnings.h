#pragma once

#include <QString>
#include <QStringList>

namespace zv::test {

// Every warning QML writes (binding and type errors, console.warn, failed
// assignments, binding loops) fails the test that was running: the screen
// kit checks when it goes, and the run checks once more at its end for
// engines made without the kit. Installed by the test entry.
void installQmlWarningGate();

// Whether a message is one the gate fails on (and is not one Qt writes
// without a fault of ours).
bool isQmlWarning(const QString& category, const QString& text);

// The QML warnings written since the last take, each once, and forgets them.
QStringList takeQmlWarnings();

// Adds a test failure naming each QML warning written since the last check.
void failOnQmlWarnings();

} // namespace zv::test
