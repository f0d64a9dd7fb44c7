/*
 * Reads root certificates on a worker thread and installs them in the default TLS configuration
 * while requests wait. The free functions pass to one Gate, which counts lists announced but not
 * yet settled: begin counts and reads at once, beginDeferred counts and parks the path until start
 * or an unheld request runs it. Each finished reading lowers the count in install, and at zero
 * settled() wakes the waiting callers. The Gate's state has no lock, so calls belong on one
 * thread.
 */
#include "platform/tls/tls_trust.h"

#include "platform/base/debug_line.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <utility>

namespace zv::tls_trust {

namespace {

// What the worker read: every trusted root, or why the file brings none.
struct Roots {
    // Used only when failure is empty.
    QList<QSslCertificate> certificates;
    QString failure;
};

Roots readRoots(QString path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString())};
    const QByteArray pem = file.readAll();
    const QList<QSslCertificate> own = QSslCertificate::fromData(pem, QSsl::Pem);
    if (own.isEmpty())
        return {{}, QStringLiteral("%1: sertifika bulunamadı").arg(QDir::toNativeSeparators(path))};
    // One bad certificate rejects the whole file, so the default configuration stays as it was.
    for (const QSslCertificate& c : own)
        if (c.isNull())
            return {{}, QStringLiteral("%1: bozuk sertifika").arg(QDir::toNativeSeparators(path))};
    // Reading the system's CA files is the slow half.
    QList<QSslCertificate> trusted = QSslConfiguration::systemCaCertificates();
    // install() replaces the whole CA list, so the system's roots must stand in it beside the
    // file's own.
    trusted += own;
    return {trusted, {}};
}

class Gate : public QObject {
    Q_OBJECT
public:
    static Gate& instance() {
        static Gate* gate = new Gate; // lives as long as the process
        return *gate;
    }

    void begin(const QString& path) {
        ++m_pending;
        run(path);
    }

    // A list that waits and was not started yet gives way to the newer one.
    void beginDeferred(const QString& path) {
        // Two deferred calls in a row end in one reading and one decrement, so the count must rise
        // by 1, not 2.
        if (!m_deferred)
            ++m_pending;
        m_deferred = path;
    }

    void start() {
        m_held = false;
        // Emptying the slot keeps a second start() from reading the same path again.
        if (const std::optional<QString> path = std::exchange(m_deferred, std::nullopt))
            run(*path);
    }

    void hold() { m_held = true; }

    // What a request does: it starts the reading, unless held.
    void startForRequest() {
        if (!m_held)
            start();
    }

    bool pending() const { return m_pending > 0; }

    // Every reading has its watcher among our children until it is installed.
    void finishBeforeExit() {
        // Waits for the worker alone: installing follows through the event loop, and a parked path
        // has no watcher to wait for.
        for (QFutureWatcherBase* watcher : findChildren<QFutureWatcherBase*>(Qt::FindDirectChildrenOnly))
            watcher->waitForFinished();
    }

Q_SIGNALS:
    void settled();

private:
    void run(const QString& path) {
        auto* watcher = new QFutureWatcher<Roots>(this);
        connect(watcher, &QFutureWatcher<Roots>::finished, this, [this, watcher] {
            install(watcher->result());
            watcher->deleteLater();
        });
        watcher->setFuture(QtConcurrent::run(&readRoots, path));
    }

    void install(const Roots& roots) {
        if (!roots.failure.isEmpty()) {
            debugLine(QStringLiteral("Kök sertifika listesi yüklenemedi: ") + roots.failure);
        } else {
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setCaCertificates(roots.certificates);
            QSslConfiguration::setDefaultConfiguration(config);
        }
        // Failures count down too, or the waiting requests would never go on. With two readings
        // pending, only the second to finish emits.
        if (--m_pending == 0)
            Q_EMIT settled();
    }

    int m_pending = 0;
    std::optional<QString> m_deferred;
    bool m_held = false;
};

} // namespace

void begin(QString pemPath) {
    Gate::instance().begin(pemPath);
}

void beginDeferred(QString pemPath) {
    Gate::instance().beginDeferred(pemPath);
}

void start() {
    Gate::instance().start();
}

void hold() {
    Gate::instance().hold();
}

bool pending() {
    return Gate::instance().pending();
}

void finishBeforeExit() {
    Gate::instance().finishBeforeExit();
}

void whenReady(QObject* context, std::function<void()> then) {
    Gate& gate = Gate::instance();
    // A parked list already counts as pending, so without this nothing would be on its way to
    // settle it.
    gate.startForRequest();
    if (!gate.pending()) {
        then();
        return;
    }
    // Later readings emit settled() again; the single-shot connection keeps the callback from
    // running twice.
    QObject::connect(&gate, &Gate::settled, context, std::move(then), Qt::SingleShotConnection);
}

QCoro::Task<void> ready() {
    Gate& gate = Gate::instance();
    gate.startForRequest();
    if (!gate.pending())
        co_return;
    co_await qCoro(&gate, &Gate::settled);
}

} // namespace zv::tls_trust

#include "tls_trust.moc"
