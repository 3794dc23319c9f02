#pragma once

// The CAs of an extra trusted CA file (a private or development service), trusted in addition to
// the system's. The file is read at start without OpenSSL; its certificates are decoded with
// libcrypto when the first server chain is checked, so the start loads neither Qt's TLS plugin,
// libssl nor libcrypto. Copies share one set of certificates.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace tamrel {

class ExtraCaTrust {
public:
    // No extra CA: only the system's are trusted.
    ExtraCaTrust() = default;

    // Reads the PEM certificates of the file. Blocks that are not certificates are passed over,
    // as is a certificate block that does not decode (to one DER structure now, or to a
    // certificate when first used). Raises ArgumentException when the file cannot be read or
    // holds no certificate.
    static ExtraCaTrust fromPemFile(const QString& path);

    bool isEmpty() const { return anchors_ == nullptr; }

    // Whether these CAs vouch for a server's chain (DER, leaf first, then what the server sent
    // with it): the chain leads to one of them, every certificate is within its validity
    // period, the leaf may serve TLS and names `host` (a DNS name or an IP address).
    bool vouchesFor(const QList<QByteArray>& chain, const QString& host) const;

private:
    struct Anchors;

    std::shared_ptr<const Anchors> anchors_;
};

}  // namespace tamrel
