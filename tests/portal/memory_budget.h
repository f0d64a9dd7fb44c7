#pragma once

#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace zv::test {

// Runs `work` in a child process whose address space may grow by at most
// `extraBytes`; true when it finished without running out (or crashing).
inline bool runsWithinMemory(long long extraBytes, const std::function<void()>& work) {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const pid_t child = fork();
    if (child == 0) {
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(extraBytes);
        const rlimit budget{limit, limit};
        setrlimit(RLIMIT_AS, &budget);
        // a guard against a hang, far above any sound run
        alarm(60);
        try {
            work();
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace zv::test
