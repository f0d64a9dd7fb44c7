#pragma once

#include "platform/securestore/secure_store.h"

#include <QObject>

namespace QKeychain {
class Job;
}

namespace zv {

// The OS secure store through qtkeychain (Credential Manager on Windows,
// Secret Service on Linux). The insecure plain-file fallback is off. Only
// "entry not found" reads as none; every other failure is a SecureStoreError.
class KeychainSecureStore : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("Zelvora"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;

    const QString& service() const { return m_service; }

private:
    QString m_service;
};

namespace detail {
// Turns a job's finished() into something a coroutine can wait for, even
// when the job finishes before the wait starts.
class KeychainJobLatch : public QObject {
    Q_OBJECT
public:
    bool isDone() const { return m_done; }
public Q_SLOTS:
    void finish() {
        m_done = true;
        Q_EMIT done();
    }
Q_SIGNALS:
    void done();

private:
    bool m_done = false;
};
} // namespace detail

} // namespace zv
