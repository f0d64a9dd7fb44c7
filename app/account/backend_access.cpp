/*
 * Keeps the process's backend client in one static slot that the setter fills and the other
 * functions read; the slot is a QPointer, so it does not own the client and reads as null once
 * that object is destroyed.
 */
#include "account/backend_access.h"

#include "platform/backend/backend_client.h"

#include <QPointer>

#include <stdexcept>

namespace zv {

namespace {
QPointer<BackendClient>& slot() {
    static QPointer<BackendClient> client;
    return client;
}
} // namespace

BackendClient& backendClient() {
    if (!slot())
        throw std::logic_error("backendClient used before start-up initialised it");
    return *slot();
}

void setBackendClient(BackendClient* client) {
    slot() = client;
}

bool hasBackendClient() {
    return !slot().isNull();
}

// An empty slot counts here as nobody signed in, where backendClient() would throw.
std::optional<QString> currentUserId() {
    return slot() ? slot()->currentUserId() : std::nullopt;
}

} // namespace zv
