#pragma once

// A throwaway PKI for tests: a CA that exists only in this test process and a server
// certificate it issued for 127.0.0.1 and localhost. Clients under test trust the CA
// explicitly, so certificate verification stays on exactly as in the shipped program.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace tamrel::test {

struct TestCertificates {
    QSslCertificate ca;
    QSslCertificate serverCertificate;
    QSslKey serverKey;
    QString caFilePath;  // PEM file holding only the CA certificate
};

// Generated on first use and shared by the whole test process. Throws std::runtime_error if
// OpenSSL cannot produce the keys or certificates.
const TestCertificates& testCertificates();

}  // namespace tamrel::test
