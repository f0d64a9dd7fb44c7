#pragma once

#include <QString>

#include <functional>

namespace zv {

// The one debug-console line of the application. Never pass secrets or record values.
void debugLine(const QString& text);

// Tests observe debug lines through a sink; returns the previous sink.
using DebugLineSink = std::function<void(const QString&)>;
DebugLineSink setDebugLineSink(DebugLineSink sink);

} // namespace zv
