#pragma once

// A development PKI kept in the data folder: a CA of its own and a server certificate for
// localhost, 127.0.0.1 and ::1 signed by it. Clients trust the CA file explicitly, so TLS
// verification stays on.

#include <filesystem>
#include <stdexcept>

namespace tamrel::account_service {

class CertificateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DevelopmentCertificates {
    std::filesystem::path caCertificate;      // dev-ca.pem
    std::filesystem::path serverCertificate;  // dev-server.pem
    std::filesystem::path serverKey;          // dev-server-key.pem (owner-only)
};

// Creates what is missing: the CA when it has no certificate or key, the server certificate
// when it is missing, expires within a day or the CA was made anew. Keys are written
// owner-only. Raises CertificateError.
DevelopmentCertificates ensureDevelopmentCertificates(const std::filesystem::path& dataDir);

// Writes a file whole through a temporary file and a rename, with the given permissions.
// Raises std::runtime_error.
void writeFileAtomically(const std::filesystem::path& file, const std::string& bytes,
                         std::filesystem::perms permissions);

}  // namespace tamrel::account_service
