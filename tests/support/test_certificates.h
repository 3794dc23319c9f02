#pragma once

// A throwaway PKI for tests: a CA that exists only in this test process and a server
// certificate it issued for 127.0.0.1 and localhost. Clients under test trust the CA
// explicitly, so certificate verification stays on exactly as in the shipped program. The same
// server key is also certified in ways no client may accept.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace tamrel::test {

struct TestCertificates {
    QSslCertificate ca;
    QSslCertificate serverCertificate;
    QSslKey serverKey;
    QString caFilePath;  // PEM file holding only the CA certificate

    // For the server key: by the CA but for service.example only; by the CA for 127.0.0.1 but
    // expired yesterday; for 127.0.0.1 by a stranger CA that nothing trusts; for 127.0.0.1 by
    // itself, as a development server's certificate often is.
    QSslCertificate otherHostCertificate;
    QSslCertificate expiredCertificate;
    QSslCertificate strangerCertificate;
    QSslCertificate strangerCa;
    QSslCertificate selfSignedCertificate;
};

// Generated on first use and shared by the whole test process. Throws std::runtime_error if
// OpenSSL cannot produce the keys or certificates.
const TestCertificates& testCertificates();

}  // namespace tamrel::test
