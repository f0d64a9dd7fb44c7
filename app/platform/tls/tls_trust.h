#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class QObject;

namespace zv {

// The process-wide TLS trust: the platform's roots plus the certificates of a
// PEM file, for every TLS connection that brings no trust of its own. Reading
// both takes a few hundred milliseconds, so it runs on a worker thread beside
// start-up, and every TLS request of the process awaits it instead.
namespace tls_trust {

// Starts reading the roots and the PEM file; returns at once. Once read, the
// trust is installed as the default TLS configuration on the calling (UI)
// thread. A missing or unreadable file logs one line and leaves the default.
void begin(QString pemPath);

// As begin, but the reading waits for start() or for the first request that
// awaits the trust, whichever comes first: from now on every request awaits
// it, while the first frame does not share the machine with the reading. A
// list still waiting gives way to this one.
void beginDeferred(QString pemPath);
// Starts a deferred reading; nothing when none waits.
void start();

// Completes once a started trust has been installed (or has failed); at once
// when none is pending. Awaited before every TLS request; starts a deferred
// reading.
QCoro::Task<void> ready();

// Runs `then` once no trust is pending: at once, or when it settles (not at
// all when the context is gone by then). For requests made outside a coroutine.
void whenReady(QObject* context, std::function<void()> then);

// A trust is being read.
bool pending();

} // namespace tls_trust
} // namespace zv
