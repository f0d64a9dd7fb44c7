/*
 * Builds local ids from the system clock and a counter.
 */
#include "academics/local_id.h"

#include <atomic>
#include <chrono>

namespace zv {

qint64 epochMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString newLocalId() {
    // The counter keeps ids apart when two fall in the same microsecond or the clock steps back;
    // being atomic, it also works across threads.
    static std::atomic<quint64> sequence{0};
    return QString::number(epochMicroseconds()) + QLatin1Char('-') + QString::number(sequence++);
}

} // namespace zv
