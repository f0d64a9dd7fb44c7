#pragma once

#include <QString>

#include <optional>

namespace zv {

class BackendClient;

// The one process-wide backend client; start-up installs it. Asking before
// that is a programming error (std::logic_error).
BackendClient& backendClient();
void setBackendClient(BackendClient* client);
bool hasBackendClient();

// The signed-in backend user's id, or none; never fails.
std::optional<QString> currentUserId();

} // namespace zv
