/*
 * Gathers debug lines through a sink that is installed for the object's lifetime.
 */
#pragma once

#include "platform/base/debug_line.h"

#include <QStringList>

namespace zv::test {

// Collects the debug lines written while it lives.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    // The sink holds this object's address, and a copy would put the same earlier sink back a
    // second time.
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    int count(const QString& line) const { return m_lines.count(line); }
    bool containsPrefix(const QString& prefix) const;
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
    DebugLineSink m_previous;
};

} // namespace zv::test
