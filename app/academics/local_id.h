#pragma once

#include <QString>

namespace zv {

// Microseconds since the Unix epoch of the system clock.
qint64 epochMicroseconds();

// A process-unique id: microseconds since the epoch, "-", then a per-process
// sequence number. Only ever compared for equality.
QString newLocalId();

} // namespace zv
