/*
 * Sends each line to Qt's debug output first and then to one replaceable sink, which a
 * function-local static keeps between calls.
 */
#include "platform/base/debug_line.h"

#include <QDebug>

namespace zv {
namespace {
DebugLineSink& sink() {
    static DebugLineSink s;
    return s;
}
} // namespace

void debugLine(const QString& text) {
    qDebug().noquote() << text;
    if (auto& s = sink())
        s(text);
}

DebugLineSink setDebugLineSink(DebugLineSink next) {
    DebugLineSink previous = std::move(sink());
    sink() = std::move(next);
    return previous;
}

} // namespace zv
