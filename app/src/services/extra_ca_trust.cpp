#include "services/extra_ca_trust.h"

#include <QFile>
#include <QHostAddress>
#include <QUrl>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "foundation/crypto_library.h"
#include "foundation/errors.h"

namespace tamrel {
namespace {

struct CertificateStackFree {
    void operator()(STACK_OF(X509) * stack) const {
        // What sk_X509_pop_free does, through the loaded library.
        const CryptoLibrary& crypto = cryptoLibrary();
        crypto.OPENSSL_sk_pop_free(reinterpret_cast<OPENSSL_STACK*>(stack),
                                   reinterpret_cast<OPENSSL_sk_freefunc>(crypto.X509_free));
    }
};

using CertificatePtr = std::unique_ptr<X509, CryptoFree<&CryptoLibrary::X509_free>>;
using CertificateStackPtr = std::unique_ptr<STACK_OF(X509), CertificateStackFree>;
using StorePtr = std::unique_ptr<X509_STORE, CryptoFree<&CryptoLibrary::X509_STORE_free>>;
using StoreContextPtr =
    std::unique_ptr<X509_STORE_CTX, CryptoFree<&CryptoLibrary::X509_STORE_CTX_free>>;

// Whether the bytes are one DER structure of the form every certificate has: a SEQUENCE
// (definite length) that ends where the bytes do. Decoding them as a certificate needs
// libcrypto, and is left for when a server's chain is checked.
bool looksLikeOneCertificate(const QByteArray& der) {
    const auto byte = [&der](qsizetype i) {
        return static_cast<unsigned char>(der[i]);
    };
    if (der.size() < 2 || byte(0) != 0x30) {
        return false;
    }
    qsizetype header = 2;
    qsizetype length = byte(1);
    if (length & 0x80) {
        const qsizetype lengthBytes = length & 0x7f;
        if (lengthBytes == 0 || lengthBytes > 4 || der.size() < 2 + lengthBytes) {
            return false;
        }
        length = 0;
        for (qsizetype i = 0; i < lengthBytes; ++i) {
            length = (length << 8) | byte(2 + i);
        }
        header += lengthBytes;
    }
    return header + length == der.size();
}

// Every certificate block of the text ("CERTIFICATE", or the older "X509 CERTIFICATE"), as DER,
// in order. A block that does not decode is passed over and reading goes on after it; anything
// between blocks is ignored.
QList<QByteArray> readPemCertificates(const QByteArray& pem) {
    static constexpr QByteArrayView kBegin = "-----BEGIN ";
    static constexpr QByteArrayView kDashes = "-----";
    QList<QByteArray> certificates;
    qsizetype from = 0;
    while (true) {
        const qsizetype begin = pem.indexOf(kBegin, from);
        if (begin < 0) {
            break;
        }
        const qsizetype labelStart = begin + kBegin.size();
        const qsizetype labelEnd = pem.indexOf(kDashes, labelStart);
        if (labelEnd < 0) {
            break;
        }
        const QByteArray label = pem.mid(labelStart, labelEnd - labelStart);
        const QByteArray endLine = "-----END " + label + "-----";
        const qsizetype bodyStart = labelEnd + kDashes.size();
        const qsizetype end = pem.indexOf(endLine, bodyStart);
        if (end < 0) {
            from = bodyStart;
            continue;
        }
        from = end + endLine.size();
        if (label != "CERTIFICATE" && label != "X509 CERTIFICATE") {
            continue;
        }
        // Base64 over lines of any length and ending.
        const QByteArray base64 = pem.mid(bodyStart, end - bodyStart).simplified().replace(' ', "");
        auto decoded =
            QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && looksLikeOneCertificate(*decoded)) {
            certificates.append(std::move(*decoded));
        }
    }
    return certificates;
}

CertificatePtr fromDer(const CryptoLibrary& crypto, const QByteArray& der) {
    const auto* data = reinterpret_cast<const unsigned char*>(der.constData());
    CertificatePtr certificate(crypto.d2i_X509(nullptr, &data, static_cast<long>(der.size())));
    // Trailing bytes would mean the DER is not one certificate.
    const auto* end = reinterpret_cast<const unsigned char*>(der.constData() + der.size());
    return certificate != nullptr && data == end ? std::move(certificate) : nullptr;
}

// The name the leaf must carry: an IP address in its IP entries, anything else as a DNS name
// in its ACE form. Wildcards only stand for a whole leftmost label.
bool expectHost(const CryptoLibrary& crypto, X509_VERIFY_PARAM* parameters, const QString& host) {
    const QHostAddress address(host);
    if (!address.isNull()) {
        return crypto.X509_VERIFY_PARAM_set1_ip_asc(parameters,
                                                    address.toString().toLatin1().constData()) == 1;
    }
    const QByteArray name = QUrl::toAce(host);
    if (name.isEmpty()) {
        return false;
    }
    crypto.X509_VERIFY_PARAM_set_hostflags(parameters, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return crypto.X509_VERIFY_PARAM_set1_host(parameters, name.constData(),
                                              static_cast<std::size_t>(name.size())) == 1;
}

}  // namespace

struct ExtraCaTrust::Anchors {
    explicit Anchors(QList<QByteArray> certificates) : der_(std::move(certificates)) {}

    // Holds the extra CAs and nothing else: no system certificates, no look-up in directories.
    // Made when the first chain is checked, so reading the file at start needs no libcrypto.
    X509_STORE* store(const CryptoLibrary& crypto) const {
        std::call_once(made, [&] {
            StorePtr fresh(crypto.X509_STORE_new());
            if (fresh == nullptr) {
                throw std::bad_alloc();
            }
            for (const QByteArray& certificate : der_) {
                // A block that is no certificate after all is passed over. The store takes its
                // own reference; a certificate listed twice is already there, not an error.
                const CertificatePtr decoded = fromDer(crypto, certificate);
                if (decoded == nullptr ||
                    crypto.X509_STORE_add_cert(fresh.get(), decoded.get()) != 1) {
                    crypto.ERR_clear_error();
                }
            }
            built = std::move(fresh);
        });
        return built.get();
    }

private:
    const QList<QByteArray> der_;
    mutable std::once_flag made;
    mutable StorePtr built;
};

ExtraCaTrust ExtraCaTrust::fromPemFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ArgumentException(QStringLiteral("The trusted CA file \"%1\" cannot be read: %2.")
                                    .arg(path, file.errorString()),
                                QStringLiteral("caFile"), path);
    }
    QList<QByteArray> certificates = readPemCertificates(file.readAll());
    if (certificates.empty()) {
        throw ArgumentException(
            QStringLiteral("The trusted CA file \"%1\" holds no PEM certificate.").arg(path),
            QStringLiteral("caFile"), path);
    }
    ExtraCaTrust trust;
    trust.anchors_ = std::make_shared<const Anchors>(std::move(certificates));
    return trust;
}

bool ExtraCaTrust::vouchesFor(const QList<QByteArray>& chain, const QString& host) const {
    if (anchors_ == nullptr || chain.isEmpty()) {
        return false;
    }
    try {
        const CryptoLibrary& crypto = cryptoLibrary();
        const CertificatePtr leaf = fromDer(crypto, chain.first());
        const CertificateStackPtr untrusted(
            reinterpret_cast<STACK_OF(X509)*>(crypto.OPENSSL_sk_new_null()));
        if (leaf == nullptr || untrusted == nullptr) {
            return false;
        }
        // What the server sent after its leaf may help build the path, but is never trusted
        // itself.
        for (qsizetype i = 1; i < chain.size(); ++i) {
            CertificatePtr intermediate = fromDer(crypto, chain[i]);
            if (intermediate == nullptr ||
                crypto.OPENSSL_sk_push(reinterpret_cast<OPENSSL_STACK*>(untrusted.get()),
                                       intermediate.get()) <= 0) {
                return false;
            }
            intermediate.release();
        }

        const StoreContextPtr context(crypto.X509_STORE_CTX_new());
        bool trusted = context != nullptr &&
                       crypto.X509_STORE_CTX_init(context.get(), anchors_->store(crypto),
                                                  leaf.get(), untrusted.get()) == 1 &&
                       // libssl's own settings for a client checking its server: the TLS server
                       // purpose and trust, validity at the current time.
                       crypto.X509_STORE_CTX_set_default(context.get(), "ssl_server") == 1 &&
                       expectHost(crypto, crypto.X509_STORE_CTX_get0_param(context.get()), host);
        trusted = trusted && crypto.X509_verify_cert(context.get()) == 1;
        crypto.ERR_clear_error();
        return trusted;
    } catch (const StateException&) {
        // Without libcrypto nothing is vouched for: the request fails as untrusted.
        return false;
    }
}

}  // namespace tamrel
