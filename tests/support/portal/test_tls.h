#pragma once

#include <QSslCertificate>
#include <QSslKey>

namespace zv::test {

// Test-only TLS material, made once per test process with the openssl tool:
// a CA, a server certificate for 127.0.0.1/localhost signed by it, and a
// self-signed server certificate that no client trusts.
struct TestTls {
    QSslCertificate ca;
    QSslCertificate serverCert;
    QSslKey serverKey;
    QSslCertificate selfSignedCert;
    QSslKey selfSignedKey;
};

const TestTls& testTls();

} // namespace zv::test
