// What the benchmark's children say on their standard output when their first
// frame is out: "frame <UI thread CPU ms> <process CPU ms> <UI thread ms waiting
// for a CPU>".
#pragma once

#include <QObject>
#include <QQuickWindow>

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace zv::bench {

inline pthread_t& uiThread() {
    static pthread_t thread = pthread_self();
    return thread;
}

inline double cpuMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// The scheduler's run-queue wait of the process's main thread so far.
inline double uiWaitMs() {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", int(getpid()));
    unsigned long long run = 0, wait = 0;
    if (FILE* f = std::fopen(path, "r")) {
        if (std::fscanf(f, "%llu %llu", &run, &wait) != 2)
            wait = 0;
        std::fclose(f);
    }
    return double(wait) * 1e-6;
}

// Call on the UI thread before anything else.
inline void noteUiThread() {
    uiThread() = pthread_self();
}

// Said by the render thread as the first frame is swapped, not queued to the
// UI thread (which may be busy by then with what came after the frame).
inline void reportFirstFrame(QQuickWindow* window) {
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            clockid_t ui{};
            const double uiMs = pthread_getcpuclockid(uiThread(), &ui) == 0 ? cpuMs(ui) : 0;
            std::printf("frame %.2f %.2f %.2f\n", uiMs, cpuMs(CLOCK_PROCESS_CPUTIME_ID), uiWaitMs());
            std::fflush(stdout);
        },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
}

} // namespace zv::bench
