// A subject timed against its floor in one run: each benchmark iteration runs
// the floor and the subject in turn (the order alternating), both timed by the
// thread's CPU clock (or the wall clock, where the work is in another
// process), and the counters report the medians of both and of the
// per-iteration ratio, so the ratio holds while other work shares the machine.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace zv::bench {

inline double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

inline double wallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// `batch` calls of each per iteration; the counters are per call, in microseconds.
template <typename Floor, typename Subject>
void runAgainstFloor(benchmark::State& state, int batch, Floor&& floor, Subject&& subject,
                     double (*clock)() = &threadSeconds) {
    std::vector<double> floors, subjects, ratios;
    bool floorFirst = true;
    const auto timed = [batch, clock](auto& f) {
        const double start = clock();
        for (int i = 0; i < batch; ++i)
            f();
        return clock() - start;
    };
    for (auto _ : state) {
        double f = 0, s = 0;
        if (floorFirst) {
            f = timed(floor);
            s = timed(subject);
        } else {
            s = timed(subject);
            f = timed(floor);
        }
        floorFirst = !floorFirst;
        state.SetIterationTime(s);
        floors.push_back(f / batch * 1e6);
        subjects.push_back(s / batch * 1e6);
        ratios.push_back(f > 0 ? s / f : 0);
    }
    state.counters["floor_us"] = median(floors);
    state.counters["subject_us"] = median(subjects);
    state.counters["ratio"] = median(ratios);
    state.SetItemsProcessed(int64_t(state.iterations()) * batch);
}

} // namespace zv::bench
