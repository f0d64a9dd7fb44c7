#pragma once

#include "platform/backend/backend_client.h"
#include "platform/backend/session_storage.h"
#include "support/backend/fake_backend.h"
#include "support/backend/memory_session_storage.h"
#include "support/run_task.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace zv::test {

// A backend client signed in against the loopback fake.
struct SignedInBackend {
    SignedInBackend() {
        userId = fake.addUser(QStringLiteral("ali@zelvora.test"), QStringLiteral("gizli123"));
        client = std::make_unique<BackendClient>(fake.config(), &storage);
        runTask(client->initialize());
        runTask(client->signInWithPassword(QStringLiteral("ali@zelvora.test"), QStringLiteral("gizli123")));
        fake.clearRequests();
    }

    QList<RecordedRequest> restGets(const QString& table) const {
        return fake.requestsTo(QStringLiteral("GET"), QStringLiteral("/rest/v1/") + table);
    }
    QList<RecordedRequest> rpcCalls(const QString& name) const {
        return fake.requestsTo(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/") + name);
    }

    FakeBackend fake;
    MemorySessionStorage storage;
    std::unique_ptr<BackendClient> client;
    QString userId;
};

// Catches what a task throws, for the error-text tables.
template <typename T> QString failureOf(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const Error& e) {
        return e.typeName() + QStringLiteral(": ") + e.message();
    }
    return QStringLiteral("(no failure)");
}

// Sends `call` against every kind of broken transfer of `whole`, many rounds
// each; answers the distinct failures seen ("(no failure)" when a cut answer
// was taken for data).
template <typename Call>
QStringList failuresOfCutTransfers(FakeBackend& fake, const QString& method, const QString& path,
                                   const FakeReply& whole, Call call) {
    QStringList seen;
    fake.everyCut(method, path, whole, [&](FakeReply::Cut) {
        const QString failure = failureOf(call());
        if (!seen.contains(failure))
            seen << failure;
    });
    return seen;
}

} // namespace zv::test
