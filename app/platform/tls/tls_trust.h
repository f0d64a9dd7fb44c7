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
// Starts a deferred reading, and lifts a hold; nothing more when none waits.
void start();
// From now until start(), a request no longer starts a deferred reading: it
// waits for start() like everyone else.
void hold();

// Completes once a started trust has been installed (or has failed); at once
// when none is pending. Awaited before every TLS request; starts a deferred
// reading unless held.
QCoro::Task<void> ready();

// Runs `then` once no trust is pending: at once, or when it settles (not at
// all when the context is gone by then). For requests made outside a coroutine.
void whenReady(QObject* context, std::function<void()> then);

// A trust is being read.
bool pending();

// Waits for a reading under way (a few hundred milliseconds at most): the
// process must not end, tearing the TLS library down, under the worker. For
// the way out.
void finishBeforeExit();

} // namespace tls_trust
} // namespace zv
