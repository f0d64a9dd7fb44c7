/*
 * Reads and writes credentials by running QtKeychain jobs as coroutines. makeJob sets a job up,
 * runJob starts it and waits for its finished signal, and read or write then checks the job's
 * error and returns or throws what toError makes of it.
 */
#include "platform/securestore/keychain_secure_store.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace zv {
namespace {

// The coroutine can resume inside the job's own finished signal, so deleting at once would destroy
// an object that is still on the call stack.
struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <typename J> std::unique_ptr<J, LaterDeleter> makeJob(const QString& service, const QString& key) {
    std::unique_ptr<J, LaterDeleter> job(new J(service));
    // The error and text are read after the job has finished, so it must not delete itself; the
    // unique_ptr owns it.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// A plain coroutine with explicit arguments (no capturing lambdas).
QCoro::Task<void> runJob(QKeychain::Job* job) {
    detail::KeychainJobLatch latch;
    // Connected before start(), so a finish during start() is recorded; awaiting done() after that
    // would never resume, hence the isDone() check.
    QObject::connect(job, &QKeychain::Job::finished, &latch, &detail::KeychainJobLatch::finish);
    job->start();
    if (!latch.isDone())
        co_await qCoro(&latch, &detail::KeychainJobLatch::done);
}

SecureStoreError toError(const QKeychain::Job& job) {
    const QString text = QStringLiteral("Anahtar kasası hatası: ") + job.errorString();
    switch (job.error()) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return SecureStoreError(SecureStoreError::Kind::AccessDenied, text);
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError: // also what a missing bus or Secret Service gives
        return SecureStoreError(SecureStoreError::Kind::Unavailable, text);
    default:
        return SecureStoreError(SecureStoreError::Kind::Other, text);
    }
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await runJob(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw toError(*job);
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError)
        throw toError(*job);
}

} // namespace zv
