#include "services/extra_ca_trust.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <QFile>
#include <QHostAddress>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "foundation/errors.h"

namespace tamrel {
namespace {

template <auto Free>
struct OpenSslFree {
    template <typename T>
    void operator()(T* object) const {
        Free(object);
    }
};

struct CertificateStackFree {
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};

using BioPtr = std::unique_ptr<BIO, OpenSslFree<BIO_free>>;
using CertificatePtr = std::unique_ptr<X509, OpenSslFree<X509_free>>;
using CertificateStackPtr = std::unique_ptr<STACK_OF(X509), CertificateStackFree>;
using StorePtr = std::unique_ptr<X509_STORE, OpenSslFree<X509_STORE_free>>;
using StoreContextPtr = std::unique_ptr<X509_STORE_CTX, OpenSslFree<X509_STORE_CTX_free>>;

// A certificate block never carries a passphrase; OpenSSL must not ask for one on the terminal.
int noPassphrase(char*, int, int, void*) {
    return -1;
}

// Every certificate block of the text, in order. A block that does not decode is passed over
// and reading goes on after it; anything between blocks is ignored.
std::vector<CertificatePtr> readPemCertificates(const QByteArray& pem) {
    std::vector<CertificatePtr> certificates;
    const int length =
        static_cast<int>(std::min<qsizetype>(pem.size(), std::numeric_limits<int>::max()));
    const BioPtr bio(BIO_new_mem_buf(pem.constData(), length));
    if (bio == nullptr) {
        throw std::bad_alloc();
    }
    std::size_t left = BIO_ctrl_pending(bio.get());
    while (left > 0) {
        if (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, noPassphrase, nullptr)) {
            certificates.emplace_back(certificate);
        }
        // Each read takes at least one line; one that took nothing could never end the loop.
        const std::size_t now = BIO_ctrl_pending(bio.get());
        if (now >= left) {
            break;
        }
        left = now;
    }
    ERR_clear_error();
    return certificates;
}

CertificatePtr fromDer(const QByteArray& der) {
    const auto* data = reinterpret_cast<const unsigned char*>(der.constData());
    CertificatePtr certificate(d2i_X509(nullptr, &data, static_cast<long>(der.size())));
    // Trailing bytes would mean the DER is not one certificate.
    const auto* end = reinterpret_cast<const unsigned char*>(der.constData() + der.size());
    return certificate != nullptr && data == end ? std::move(certificate) : nullptr;
}

// The name the leaf must carry: an IP address in its IP entries, anything else as a DNS name
// in its ACE form. Wildcards only stand for a whole leftmost label.
bool expectHost(X509_VERIFY_PARAM* parameters, const QString& host) {
    const QHostAddress address(host);
    if (!address.isNull()) {
        return X509_VERIFY_PARAM_set1_ip_asc(parameters,
                                             address.toString().toLatin1().constData()) == 1;
    }
    const QByteArray name = QUrl::toAce(host);
    if (name.isEmpty()) {
        return false;
    }
    X509_VERIFY_PARAM_set_hostflags(parameters, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return X509_VERIFY_PARAM_set1_host(parameters, name.constData(),
                                       static_cast<std::size_t>(name.size())) == 1;
}

}  // namespace

struct ExtraCaTrust::Anchors {
    explicit Anchors(StorePtr trusted) : store(std::move(trusted)) {}

    // Holds the extra CAs and nothing else: no system certificates, no look-up in directories.
    const StorePtr store;
};

ExtraCaTrust ExtraCaTrust::fromPemFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ArgumentException(QStringLiteral("The trusted CA file \"%1\" cannot be read: %2.")
                                    .arg(path, file.errorString()),
                                QStringLiteral("caFile"), path);
    }
    const std::vector<CertificatePtr> certificates = readPemCertificates(file.readAll());
    if (certificates.empty()) {
        throw ArgumentException(
            QStringLiteral("The trusted CA file \"%1\" holds no PEM certificate.").arg(path),
            QStringLiteral("caFile"), path);
    }

    StorePtr store(X509_STORE_new());
    if (store == nullptr) {
        throw std::bad_alloc();
    }
    for (const CertificatePtr& certificate : certificates) {
        // Takes its own reference. A certificate listed twice is already there, not an error.
        if (X509_STORE_add_cert(store.get(), certificate.get()) != 1) {
            ERR_clear_error();
        }
    }
    ExtraCaTrust trust;
    trust.anchors_ = std::make_shared<const Anchors>(std::move(store));
    return trust;
}

bool ExtraCaTrust::vouchesFor(const QList<QByteArray>& chain, const QString& host) const {
    if (anchors_ == nullptr || chain.isEmpty()) {
        return false;
    }
    const CertificatePtr leaf = fromDer(chain.first());
    const CertificateStackPtr untrusted(sk_X509_new_null());
    if (leaf == nullptr || untrusted == nullptr) {
        return false;
    }
    // What the server sent after its leaf may help build the path, but is never trusted itself.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        CertificatePtr intermediate = fromDer(chain[i]);
        if (intermediate == nullptr || sk_X509_push(untrusted.get(), intermediate.get()) <= 0) {
            return false;
        }
        intermediate.release();
    }

    const StoreContextPtr context(X509_STORE_CTX_new());
    bool trusted = context != nullptr &&
                   X509_STORE_CTX_init(context.get(), anchors_->store.get(), leaf.get(),
                                       untrusted.get()) == 1 &&
                   // libssl's own settings for a client checking its server: the TLS server
                   // purpose and trust, validity at the current time.
                   X509_STORE_CTX_set_default(context.get(), "ssl_server") == 1 &&
                   expectHost(X509_STORE_CTX_get0_param(context.get()), host);
    trusted = trusted && X509_verify_cert(context.get()) == 1;
    ERR_clear_error();
    return trusted;
}

}  // namespace tamrel
