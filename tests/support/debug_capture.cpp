/*
 * Installs a recording sink on construction and puts the earlier one back on destruction, so
 * nested captures have to end in reverse order.
 */
#include "support/debug_capture.h"

namespace zv::test {

DebugCapture::DebugCapture() {
    m_previous = setDebugLineSink([this](const QString& line) { m_lines.append(line); });
}

DebugCapture::~DebugCapture() {
    setDebugLineSink(std::move(m_previous));
}

bool DebugCapture::containsPrefix(const QString& prefix) const {
    for (const auto& line : m_lines)
        if (line.startsWith(prefix))
            return true;
    return false;
}

} // namespace zv::test
