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

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <sys/resource.h>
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
        QDeadlineTimer deadline(kPageReaderBudgetMs);
        char length[4];
        tree::setU32(length, quint32(utf8.size()));
        m_process->write(length, 4);
        m_process->write(utf8);
        QByteArray reply;
        qint64 needed = 4;
        while (reply.size() < needed) {
            if (m_process->bytesAvailable() == 0 &&
                !m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
                stop();
                throw PageRefused(pageRefusedText);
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
            if (deadline.hasExpired() && reply.size() < needed) {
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
#if defined(Q_OS_WIN)
        // Its memory is capped before it is given a page; the job ends it
        // with us as well.
        m_job = CreateJobObjectW(nullptr, nullptr);
        HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(m_process->processId()));
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
        info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        info.ProcessMemoryLimit = SIZE_T(kPageReaderMemoryBytes);
        const bool capped = m_job != nullptr && process != nullptr &&
                            SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &info, sizeof(info)) &&
                            AssignProcessToJobObject(m_job, process);
        if (process != nullptr)
            CloseHandle(process);
        if (!capped) {
            stop();
            throw PageRefused(pageRefusedText);
        }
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
#endif
    }

    QString m_program;
    std::unique_ptr<QProcess> m_process;
#if defined(Q_OS_WIN)
    HANDLE m_job = nullptr;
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
