/*
 * Builds a small set of keys and certificates with OpenSSL, converts them to Qt types and writes
 * the CA certificate to a temporary file. OpenSSL objects stay in owning pointers while
 * certificates are issued, then pass as PEM text into Qt's classes, so none of them outlives the
 * Store constructor. An issuer has to exist before the certificates it signs, because issuing
 * reads its name and key identifier. A failed step throws std::runtime_error, which reaches the
 * caller of testCertificates.
 */
#include "support/test_certificates.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QFile>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace tamrel::test {
namespace {

// The free function is part of the type, so the deleter holds no state and an owning pointer needs
// only the raw object. unique_ptr skips the deleter for null.
template <auto Free>
struct OpenSslDeleter {
    template <typename T>
    void operator()(T* object) const {
        Free(object);
    }
};

using PKeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY_free>>;
using PKeyContextPtr = std::unique_ptr<EVP_PKEY_CTX, OpenSslDeleter<EVP_PKEY_CTX_free>>;
using X509Ptr = std::unique_ptr<X509, OpenSslDeleter<X509_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, OpenSslDeleter<X509_EXTENSION_free>>;
using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO_free_all>>;

constexpr long kOneHour = 60L * 60L;
constexpr long kOneDay = 24L * kOneHour;

// Reports the oldest error in OpenSSL's queue, then empties the queue so that a later failure
// can't show a stale reason. With an empty queue the message ends after the name of the step.
[[noreturn]] void fail(const std::string& what) {
    std::string message = "cannot create test certificates: " + what;
    if (const unsigned long code = ERR_get_error(); code != 0) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        message += " (";
        message += reason;
        message += ')';
    }
    ERR_clear_error();
    throw std::runtime_error(message);
}

// Callers compare results with 1 before calling this, because many OpenSSL functions signal
// failure with negative values as well as 0, and a negative value would count as true.
void check(bool ok, const char* what) {
    if (!ok) {
        fail(what);
    }
}

PKeyPtr generateP256Key() {
    PKeyContextPtr context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    check(context != nullptr, "EVP_PKEY_CTX_new_from_name(EC)");
    // The order is fixed: the group can be set only on a context initialised for key generation,
    // and has to be set before the key is generated.
    check(EVP_PKEY_keygen_init(context.get()) == 1, "EVP_PKEY_keygen_init");
    check(EVP_PKEY_CTX_set_group_name(context.get(), "P-256") == 1,
          "EVP_PKEY_CTX_set_group_name(P-256)");
    // Null makes EVP_PKEY_generate allocate the key; the returned pointer then takes ownership.
    EVP_PKEY* raw = nullptr;
    check(EVP_PKEY_generate(context.get(), &raw) == 1, "EVP_PKEY_generate");
    return PKeyPtr(raw);
}

// Pointers here are borrowed and need to stay valid during the call. The extensions list only
// refers to its array, so a copy of it must not be kept. issuerKey has to be the private key
// belonging to issuer, or to the certificate itself when issuer is null.
struct CertificateRequest {
    const char* commonName;
    long serial;
    EVP_PKEY* subjectKey;
    X509* issuer;  // null: self-signed
    EVP_PKEY* issuerKey;
    std::initializer_list<std::pair<int, const char*>> extensions;
    // Seconds from now. Backdated by an hour so small clock differences never make a fresh
    // certificate "not yet valid".
    long notBefore = -kOneHour;
    long notAfter = kOneDay;
};

X509Ptr issueCertificate(const CertificateRequest& request) {
    X509Ptr certificate(X509_new());
    check(certificate != nullptr, "X509_new");
    X509* cert = certificate.get();
    // A self-signed certificate is its own issuer, so its subject name must be filled in before it
    // is copied as the issuer name below.
    X509* issuer = request.issuer != nullptr ? request.issuer : cert;

    check(X509_set_version(cert, X509_VERSION_3) == 1, "X509_set_version");
    check(ASN1_INTEGER_set(X509_get_serialNumber(cert), request.serial) == 1,
          "ASN1_INTEGER_set(serial)");
    check(X509_gmtime_adj(X509_getm_notBefore(cert), request.notBefore) != nullptr,
          "set notBefore");
    check(X509_gmtime_adj(X509_getm_notAfter(cert), request.notAfter) != nullptr, "set notAfter");
    check(X509_set_pubkey(cert, request.subjectKey) == 1, "X509_set_pubkey");

    const auto* commonName = reinterpret_cast<const unsigned char*>(request.commonName);
    check(X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_UTF8, commonName,
                                     -1, -1, 0) == 1,
          "X509_NAME_add_entry_by_txt(CN)");
    check(X509_set_issuer_name(cert, X509_get_subject_name(issuer)) == 1, "X509_set_issuer_name");

    X509V3_CTX context{};
    // The context lets "hash" find the subject's public key and "keyid" find the issuer's key
    // identifier. The public key must therefore already be set.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    for (const auto& [nid, value] : request.extensions) {
        ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
        if (extension == nullptr) {
            fail(std::string("X509V3_EXT_conf_nid(") + OBJ_nid2sn(nid) + ", " + value + ")");
        }
        // X509_add_ext stores a copy, so the local pointer still frees its own extension.
        check(X509_add_ext(cert, extension.get(), -1) == 1, "X509_add_ext");
    }

    // Signing comes last because the signature covers all the fields and extensions set above.
    // Success returns the signature's size, not 1.
    check(X509_sign(cert, request.issuerKey, EVP_sha256()) > 0, "X509_sign");
    return certificate;
}

// Runs write against a memory BIO. The BIO owns the bytes, so they are copied into the QByteArray
// before it is freed.
template <typename Write>
QByteArray toPem(Write write, const char* what) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(bio != nullptr, "BIO_new");
    check(write(bio.get()) == 1, what);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    check(size > 0 && data != nullptr, "BIO_get_mem_data");
    return QByteArray(data, static_cast<qsizetype>(size));
}

// Borrows the certificate; the result is independent of it.
QSslCertificate toQt(X509* certificate) {
    const QByteArray pem =
        toPem([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate); }, "PEM_write_bio_X509");
    QSslCertificate converted(pem, QSsl::Pem);
    if (converted.isNull()) {
        throw std::runtime_error("cannot create test certificates: Qt rejected a certificate");
    }
    return converted;
}

// The directory is deleted along with this object, so caFilePath is usable only while the Store
// lives.
struct Store {
    Store();

    QTemporaryDir directory;
    TestCertificates certificates;
};

// A null issuer and the same key in both roles make the CA self-signed. Its subject key identifier
// is needed later: "keyid:always" in server certificates fails if the issuer has none.
X509Ptr issueCa(const char* commonName, EVP_PKEY* key) {
    return issueCertificate({
        .commonName = commonName,
        .serial = 1,
        .subjectKey = key,
        .issuer = nullptr,
        .issuerKey = key,
        .extensions = {{NID_basic_constraints, "critical,CA:TRUE"},
                       {NID_key_usage, "critical,keyCertSign,cRLSign"},
                       {NID_subject_key_identifier, "hash"}},
    });
}

struct ServerCertificateRequest {
    long serial;
    const char* subjectAltName;
    X509* issuer;
    EVP_PKEY* issuerKey;
    long notBefore = -kOneHour;
    long notAfter = kOneDay;
};

X509Ptr issueServerCertificate(EVP_PKEY* serverKey, const ServerCertificateRequest& request) {
    return issueCertificate({
        .commonName = "Tamrel Test Server",
        .serial = request.serial,
        .subjectKey = serverKey,
        .issuer = request.issuer,
        .issuerKey = request.issuerKey,
        .extensions = {{NID_basic_constraints, "critical,CA:FALSE"},
                       {NID_key_usage, "critical,digitalSignature"},
                       {NID_ext_key_usage, "serverAuth"},
                       {NID_subject_alt_name, request.subjectAltName},
                       {NID_subject_key_identifier, "hash"},
                       {NID_authority_key_identifier, "keyid:always"}},
        .notBefore = request.notBefore,
        .notAfter = request.notAfter,
    });
}

// One server key is used for all five server certificates, so a test can swap certificates without
// changing the key. Serials need to be unique only per issuer: the main CA uses 1 to 4, while the
// stranger CA can use 2 again.
Store::Store() {
    const PKeyPtr caKey = generateP256Key();
    const X509Ptr ca = issueCa("Tamrel Test CA", caKey.get());
    const PKeyPtr serverKey = generateP256Key();
    const X509Ptr server =
        issueServerCertificate(serverKey.get(), {.serial = 2,
                                                 .subjectAltName = "IP:127.0.0.1,DNS:localhost",
                                                 .issuer = ca.get(),
                                                 .issuerKey = caKey.get()});

    const X509Ptr otherHost =
        issueServerCertificate(serverKey.get(), {.serial = 3,
                                                 .subjectAltName = "DNS:service.example",
                                                 .issuer = ca.get(),
                                                 .issuerKey = caKey.get()});
    // Valid from 172800 to 86400 seconds ago, so it ended a full day back, well beyond small clock
    // differences. Its address and issuer are otherwise acceptable.
    const X509Ptr expired =
        issueServerCertificate(serverKey.get(), {.serial = 4,
                                                 .subjectAltName = "IP:127.0.0.1",
                                                 .issuer = ca.get(),
                                                 .issuerKey = caKey.get(),
                                                 .notBefore = -2 * kOneDay,
                                                 .notAfter = -kOneDay});
    // Same address and default dates as a good certificate, so only the unknown issuer sets it
    // apart.
    const PKeyPtr strangerKey = generateP256Key();
    const X509Ptr strangerCa = issueCa("Stranger CA", strangerKey.get());
    const X509Ptr stranger =
        issueServerCertificate(serverKey.get(), {.serial = 2,
                                                 .subjectAltName = "IP:127.0.0.1",
                                                 .issuer = strangerCa.get(),
                                                 .issuerKey = strangerKey.get()});
    const X509Ptr selfSigned = issueCertificate({
        .commonName = "Tamrel Self-Signed Server",
        .serial = 5,
        .subjectKey = serverKey.get(),
        .issuer = nullptr,
        .issuerKey = serverKey.get(),
        .extensions = {{NID_basic_constraints, "critical,CA:TRUE"},
                       {NID_subject_alt_name, "IP:127.0.0.1"},
                       {NID_subject_key_identifier, "hash"}},
    });

    certificates.ca = toQt(ca.get());
    certificates.serverCertificate = toQt(server.get());
    certificates.otherHostCertificate = toQt(otherHost.get());
    certificates.expiredCertificate = toQt(expired.get());
    certificates.strangerCertificate = toQt(stranger.get());
    certificates.strangerCa = toQt(strangerCa.get());
    certificates.selfSignedCertificate = toQt(selfSigned.get());
    const QByteArray keyPem = toPem(
        [&](BIO* bio) {
            // The null cipher and passphrase arguments write the key unencrypted, so QSslKey can
            // read it without a passphrase.
            return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr,
                                            nullptr);
        },
        "PEM_write_bio_PrivateKey");
    certificates.serverKey = QSslKey(keyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    if (certificates.serverKey.isNull()) {
        throw std::runtime_error("cannot create test certificates: Qt rejected the server key");
    }

    if (!directory.isValid()) {
        throw std::runtime_error("cannot create test certificates: no temporary directory: " +
                                 directory.errorString().toStdString());
    }
    certificates.caFilePath = directory.filePath(QStringLiteral("tamrel-test-ca.pem"));
    QFile file(certificates.caFilePath);
    const QByteArray caPem = certificates.ca.toPem();
    // A short write counts as failure too, since write returns the number of bytes accepted, or -1
    // on error.
    if (!file.open(QIODevice::WriteOnly) || file.write(caPem) != caPem.size()) {
        throw std::runtime_error("cannot create test certificates: cannot write " +
                                 certificates.caFilePath.toStdString() + ": " +
                                 file.errorString().toStdString());
    }
}

}  // namespace

const TestCertificates& testCertificates() {
    // Built by the first call, with concurrent callers waiting for it. If the constructor throws,
    // the next call tries again.
    static const Store store;
    return store.certificates;
}

}  // namespace tamrel::test
