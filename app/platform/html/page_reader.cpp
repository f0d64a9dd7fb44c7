#include "platform/html/page_reader.h"

#include "platform/html/html_document.h"
#include "platform/html/page_bounds.h"
#include "platform/html/page_tree_format.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMutex>
#include <QProcess>

#include <memory>
#include <vector>

#if defined(Q_OS_WIN)
#include <windows.h>
// The tool-help header needs windows.h before it.
#include <tlhelp32.h>
#else
#include <sys/resource.h>
#include <time.h>
#endif

namespace zv::html {

namespace {

QMutex g_programLock;
QString g_program;

// One reader process, used by one thread, page after page.
class Reader {
public:
    ~Reader() { stop(); }

    QByteArray read(const QByteArray& utf8) {
        const QString program = pageReaderProgram();
        if (!m_process || m_program != program)
            start(program);
        const QDeadlineTimer backstop(kPageReaderBackstopMs);
        const qint64 cpuAtStart = cpuMs();
        char length[4];
        tree::setU32(length, quint32(utf8.size()));
        m_process->write(length, 4);
        m_process->write(utf8);
        QByteArray reply;
        qint64 needed = 4;
        while (reply.size() < needed) {
            if (m_process->bytesAvailable() == 0 && !m_process->waitForReadyRead(kPollMs)) {
                // Nothing yet: refused once the reader has ended, spent its
                // CPU time on this page, or stalled past the backstop.
                const qint64 cpu = cpuMs();
                if (m_process->state() != QProcess::Running || cpu < 0 ||
                    cpu - cpuAtStart > kPageReaderCpuBudgetMs || backstop.hasExpired()) {
                    stop();
                    throw PageRefused(pageRefusedText);
                }
                continue;
            }
            reply += m_process->readAllStandardOutput();
            if (needed == 4 && reply.size() >= 4) {
                needed = 4 + qint64(tree::getU32(reply.constData()));
                // A tree out of all proportion to the page is not read at all.
                if (needed - 4 > PageBounds::maxTreeBytes(utf8.size())) {
                    stop();
                    throw PageRefused(pageRefusedText);
                }
            }
            if (reply.size() < needed &&
                (backstop.hasExpired() || cpuMs() - cpuAtStart > kPageReaderCpuBudgetMs)) {
                stop();
                throw PageRefused(pageRefusedText);
            }
        }
        if (reply.size() != needed) { // more than one answer: not ours to trust
            stop();
            throw PageRefused(pageRefusedText);
        }
        // Drops the length in place: a large tree is not copied again.
        reply.remove(0, 4);
        return reply;
    }

private:
    void start(const QString& program) {
        stop();
        m_program = program;
        m_process = std::make_unique<QProcess>();
        m_process->setProgram(program);
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->setStandardErrorFile(QProcess::nullDevice());
#if !defined(Q_OS_WIN)
        m_process->setChildProcessModifier([] {
            const rlimit limit{rlim_t(kPageReaderMemoryBytes), rlim_t(kPageReaderMemoryBytes)};
            setrlimit(RLIMIT_AS, &limit);
        });
#endif
        m_process->start(QIODevice::ReadWrite);
        if (!m_process->waitForStarted(5000)) {
            stop();
            throw PageRefused(pageRefusedText);
        }
#if !defined(Q_OS_WIN)
        if (clock_getcpuclockid(pid_t(m_process->processId()), &m_cpuClock) != 0) {
            stop();
            throw PageRefused(pageRefusedText);
        }
#else
        // Its memory is capped before it is given a page; the job ends it
        // with us as well.
        m_job = CreateJobObjectW(nullptr, nullptr);
        const DWORD pid = DWORD(m_process->processId());
        HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, pid);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
        info.BasicLimitInformation.LimitFlags =
            JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        info.ProcessMemoryLimit = SIZE_T(kPageReaderMemoryBytes);
        const bool capped =
            m_job != nullptr && process != nullptr &&
            SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &info, sizeof(info)) &&
            AssignProcessToJobObject(m_job, process);
        if (process != nullptr)
            CloseHandle(process);
        m_times = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        // Wine keeps no times for another process, only for its threads: the
        // reader's own (it makes none later) are counted as well.
        if (HANDLE threads = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
            threads != INVALID_HANDLE_VALUE) {
            THREADENTRY32 entry{};
            entry.dwSize = sizeof(entry);
            for (BOOL more = Thread32First(threads, &entry); more; more = Thread32Next(threads, &entry))
                if (entry.th32OwnerProcessID == pid)
                    if (HANDLE thread =
                            OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID))
                        m_threads.push_back(thread);
            CloseHandle(threads);
        }
        if (!capped || m_times == nullptr) {
            stop();
            throw PageRefused(pageRefusedText);
        }
#endif
    }

    // The CPU time the reader has used since it started, user and system;
    // negative when it cannot be read.
    qint64 cpuMs() const {
#if !defined(Q_OS_WIN)
        timespec used{};
        if (clock_gettime(m_cpuClock, &used) != 0)
            return -1;
        return qint64(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
#else
        const auto ticks = [](const FILETIME& kernel, const FILETIME& user) {
            return ((quint64(kernel.dwHighDateTime) << 32) | kernel.dwLowDateTime) +
                   ((quint64(user.dwHighDateTime) << 32) | user.dwLowDateTime);
        };
        FILETIME created, exited, kernel, user;
        if (!GetProcessTimes(m_times, &created, &exited, &kernel, &user))
            return -1;
        const quint64 process = ticks(kernel, user);
        quint64 threads = 0;
        for (HANDLE thread : m_threads)
            if (GetThreadTimes(thread, &created, &exited, &kernel, &user))
                threads += ticks(kernel, user);
        return qint64(qMax(process, threads) / 10000); // 100 ns ticks
#endif
    }

    void stop() {
        if (m_process) {
            m_process->kill();
            m_process->waitForFinished(2000);
            m_process.reset();
        }
#if defined(Q_OS_WIN)
        if (m_job != nullptr) {
            CloseHandle(m_job);
            m_job = nullptr;
        }
        if (m_times != nullptr) {
            CloseHandle(m_times);
            m_times = nullptr;
        }
        for (HANDLE thread : m_threads)
            CloseHandle(thread);
        m_threads.clear();
#endif
    }

    // How often a reader that sends nothing is looked at: the CPU budget is
    // passed by at most this much before it is ended.
    static constexpr int kPollMs = 20;

    QString m_program;
    std::unique_ptr<QProcess> m_process;
#if !defined(Q_OS_WIN)
    clockid_t m_cpuClock{};
#else
    HANDLE m_job = nullptr;
    HANDLE m_times = nullptr;
    std::vector<HANDLE> m_threads;
#endif
};

} // namespace

void usePageReader(const QString& program) {
    QMutexLocker lock(&g_programLock);
    g_program = program;
}

QString pageReaderProgram() {
    QMutexLocker lock(&g_programLock);
    return g_program;
}

QString pageReaderBesideProgram() {
#if defined(Q_OS_WIN)
    const QString name = QStringLiteral("zv_page_reader.exe");
#else
    const QString name = QStringLiteral("zv_page_reader");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

QByteArray readPageTree(const QByteArray& utf8) {
    thread_local Reader reader;
    return reader.read(utf8);
}

} // namespace zv::html
