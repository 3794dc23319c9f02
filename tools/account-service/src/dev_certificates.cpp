/*
 * Issues a local certificate authority and a server certificate with OpenSSL, and reuses the ones
 * on disk while they still serve. The CA is settled first because the server certificate is
 * checked against it and, if needed, signed with its key. A new certificate goes through creation,
 * issuer name, extensions and signature in that order, then reaches disk through the atomic file
 * writer. OpenSSL failures become CertificateError through check and fail, while the file writer
 * raises a plain runtime_error.
 */
#include "dev_certificates.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "region_catalog.h"

namespace tamrel::account_service {
namespace {

// Turns an OpenSSL free function into a deleter type. The function is part of the type, so the
// smart pointers need no stored function pointer and release their object on every path, including
// when check throws.
template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* object) const {
        Free(object);
    }
};

using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertificatePtr = std::unique_ptr<X509, Deleter<X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using BigNumberPtr = std::unique_ptr<BIGNUM, Deleter<BN_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

constexpr long kOneDay = 24L * 60L * 60L;
// In seconds: 3650 days of 86400 make 315360000, which fits even a 32-bit long.
constexpr long kCaLifetime = 10L * 365L * kOneDay;
constexpr long kServerLifetime = 397L * kOneDay;
constexpr std::size_t kMaxPemBytes = 64 * 1024;

[[noreturn]] void fail(const std::string& what) {
    std::string message = "development certificates: " + what;
    // ERR_get_error takes the oldest entry of the queue, usually the first cause. The remaining
    // entries are cleared below so that a later failure does not report a stale reason.
    if (const unsigned long code = ERR_get_error(); code != 0) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        message += std::string(" (") + reason + ')';
    }
    ERR_clear_error();
    throw CertificateError(message);
}

// The condition is evaluated before the call, so OpenSSL calls with side effects can stand
// directly inside check.
void check(bool ok, const char* what) {
    if (!ok) {
        fail(what);
    }
}

KeyPtr newKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "generating a P-256 key");
    return key;
}

// The context supplies the keys that some values are computed from: "hash" uses the subject's
// public key, "keyid" the issuer's key identifier. The subject's key must therefore be set
// beforehand. X509_add_ext stores a copy, so the local extension is still freed here; -1 appends
// it at the end.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    check(extension != nullptr && X509_add_ext(certificate, extension.get(), -1) == 1,
          "adding a certificate extension");
}

// Returns an unsigned certificate without an issuer name. The caller must set the issuer, add the
// extensions and sign last, as the signature covers all of them.
CertificatePtr newCertificate(const char* commonName, EVP_PKEY* key, long lifetimeSeconds) {
    CertificatePtr certificate(X509_new());
    check(certificate != nullptr, "X509_new");
    check(X509_set_version(certificate.get(), X509_VERSION_3) == 1, "X509_set_version");
    // A random number of up to 127 bits is never negative and fits in 16 bytes, and certificates
    // issued again under the same CA name get distinct serials without a stored counter.
    BigNumberPtr serial(BN_new());
    check(serial != nullptr && BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1,
          "a random serial number");
    check(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get())) != nullptr,
          "setting the serial number");
    // An hour of slack for clocks that disagree a little.
    check(X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600) != nullptr &&
              X509_gmtime_adj(X509_getm_notAfter(certificate.get()), lifetimeSeconds) != nullptr,
          "setting the validity");
    // This points into the certificate, so the entries added below change it directly, and it must
    // not be freed separately.
    X509_NAME* name = X509_get_subject_name(certificate.get());
    check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("Tamrel development"),
                                     -1, -1, 0) == 1 &&
              X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                         reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                                         0) == 1,
          "setting the subject");
    check(X509_set_pubkey(certificate.get(), key) == 1, "X509_set_pubkey");
    return certificate;
}

// The null cipher writes the key unencrypted, so the file's permissions are its only protection.
std::string keyPem(EVP_PKEY* key) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(bio != nullptr &&
              PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "writing a key");
    char* data = nullptr;
    // The data pointer belongs to the BIO; the returned string copies the bytes before the BIO is
    // freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string certificatePem(X509* certificate) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(bio != nullptr && PEM_write_bio_X509(bio.get(), certificate) == 1,
          "writing a certificate");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// Gives null when the text is not a PEM certificate. The caller decides what that means: for the
// CA it is an error, for the server certificate a reason to issue a new one.
CertificatePtr readCertificate(const std::filesystem::path& file) {
    const std::string pem = readSeedFile(file, kMaxPemBytes);
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return CertificatePtr(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

KeyPtr readKey(const std::filesystem::path& file) {
    const std::string pem = readSeedFile(file, kMaxPemBytes);
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return KeyPtr(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

bool expiresWithinADay(X509* certificate) {
    std::time_t soon = std::time(nullptr) + kOneDay;
    // X509_cmp_time gives -1 when the expiry is at or before the given time, 1 when it is later
    // and 0 on error. An unreadable date therefore counts as expiring, as does one 23 hours ahead,
    // but not one 25 hours ahead.
    return X509_cmp_time(X509_get0_notAfter(certificate), &soon) <= 0;
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& file, const std::string& bytes,
                         std::filesystem::perms permissions) {
    // The temporary file lies in the same folder, which keeps the rename within one directory; a
    // reader of the final name sees the old or the new content, not a half-written file.
    const std::filesystem::path temporary = file.string() + ".tmp";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                                  static_cast<mode_t>(permissions));
    if (descriptor < 0) {
        throw std::runtime_error("cannot write " + temporary.string() + ": " +
                                 std::strerror(errno));
    }
    // The mode given to open() is reduced by the umask and ignored for an existing file.
    bool ok = ::fchmod(descriptor, static_cast<mode_t>(permissions)) == 0;
    std::size_t written = 0;
    // write may accept only part of the data. If 1000 of 3000 bytes go through, the next round
    // starts at offset 1000. An interrupted call is repeated; any other error, or a count of zero,
    // ends the loop as a failure.
    while (ok && written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        ok = count > 0;
        written += ok ? static_cast<std::size_t>(count) : 0;
    }
    // The call stands left of && so that it runs even after an earlier failure; the same order
    // below makes sure the descriptor is closed.
    ok = ::fsync(descriptor) == 0 && ok;
    ok = ::close(descriptor) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0) {
        // The reason is copied before unlink, which may overwrite errno.
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        throw std::runtime_error("cannot write " + file.string() + ": " + reason);
    }
}

DevelopmentCertificates ensureDevelopmentCertificates(const std::filesystem::path& dataDir) {
    using std::filesystem::perms;
    const DevelopmentCertificates files{dataDir / "dev-ca.pem", dataDir / "dev-server.pem",
                                        dataDir / "dev-server-key.pem"};
    const std::filesystem::path caKeyFile = dataDir / "dev-ca-key.pem";

    CertificatePtr ca;
    KeyPtr caKey;
    // A certificate without its key cannot sign anything, so one file alone counts as no CA.
    if (std::filesystem::exists(files.caCertificate) && std::filesystem::exists(caKeyFile)) {
        ca = readCertificate(files.caCertificate);
        caKey = readKey(caKeyFile);
        // Existing CA files that cannot be parsed stop the run here instead of being replaced
        // silently.
        check(ca != nullptr && caKey != nullptr, "reading the existing development CA");
    }
    bool newCa = false;
    // A CA within a day of its expiry is replaced too, with a new key. Clients must then load the
    // new CA file.
    if (ca == nullptr || expiresWithinADay(ca.get())) {
        caKey = newKey();
        ca = newCertificate("Tamrel development CA", caKey.get(), kCaLifetime);
        // Issuer and subject are the same name, which makes this a self-signed root.
        check(X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())) == 1,
              "setting the issuer");
        // pathlen:0 lets this CA sign end certificates but no further CAs below it.
        addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
        // The server certificate's authority key identifier is taken from this extension, so
        // without it the "keyid:always" below would fail.
        addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
        check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "signing the CA");
        writeFileAtomically(caKeyFile, keyPem(caKey.get()), perms::owner_read | perms::owner_write);
        writeFileAtomically(
            files.caCertificate, certificatePem(ca.get()),
            perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
        newCa = true;
    }

    CertificatePtr server;
    // After a new CA the old server certificate is not even read, so server stays null and a new
    // one is issued.
    if (!newCa && std::filesystem::exists(files.serverCertificate) &&
        std::filesystem::exists(files.serverKey)) {
        server = readCertificate(files.serverCertificate);
    }
    // X509_check_issued compares names and key identifiers but does not verify the signature.
    // Since each CA made here has the same name, the key identifier is what tells a certificate of
    // an earlier CA apart.
    if (server == nullptr || expiresWithinADay(server.get()) ||
        X509_check_issued(ca.get(), server.get()) != X509_V_OK) {
        KeyPtr serverKey = newKey();
        server = newCertificate("localhost", serverKey.get(), kServerLifetime);
        check(X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get())) == 1,
              "setting the issuer");
        addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
        addExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
        addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
        // Clients match the host they connect to against this list, so a new local name or address
        // has to be added here. Existing certificates do not pick up the change until they are
        // reissued.
        addExtension(server.get(), ca.get(), NID_subject_alt_name,
                     "DNS:localhost,IP:127.0.0.1,IP:::1");
        addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
        check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0,
              "signing the server certificate");
        writeFileAtomically(files.serverKey, keyPem(serverKey.get()),
                            perms::owner_read | perms::owner_write);
        writeFileAtomically(
            files.serverCertificate, certificatePem(server.get()),
            perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    }
    return files;
}

}  // namespace tamrel::account_service
