#pragma once

// The client of the service's encrypted whitelist: a conditional GET of the envelope, then
// decryption, verification, the check of each rule's value, and the fold of the usable ones into
// the two sorted lists that the settings record stores.

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>

#include "foundation/errors.h"
#include "models/instant.h"
#include "services/https_exchange.h"
#include "whitelist_distribution/whitelist_acceptance.h"

namespace tamrel {

// The service answered that the payload the client holds is current.
class WhitelistNotModified : public TamrelException {
public:
    WhitelistNotModified();
};

// The result of a successful fetch. The lists hold the usable forms of the rules' values (see
// whitelist_rule_value.h), have no duplicates and are sorted by UTF-16 code units; they are
// read-only.
class RemoteWhitelistSnapshot {
public:
    RemoteWhitelistSnapshot(QStringList entries, QStringList suffixRules, QString payloadSha256,
                            qsizetype droppedValueCount = 0, Instant generatedAt = {});

    // The values of all "domain" and "cidr" rules.
    const QStringList& entries() const noexcept { return entries_; }
    // The values of all "suffix" rules.
    const QStringList& suffixRules() const noexcept { return suffixRules_; }
    // The envelope's verified "payload_sha256": the entity tag of the next fetch.
    const QString& payloadSha256() const noexcept { return payloadSha256_; }
    // How many rules were left out for a value without a usable form, repeats each counted.
    qsizetype droppedValueCount() const noexcept { return droppedValueCount_; }
    // The payload's "generated_at": what the next fetch's offer is judged against.
    Instant generatedAt() const noexcept { return generatedAt_; }

private:
    QStringList entries_;
    QStringList suffixRules_;
    QString payloadSha256_;
    qsizetype droppedValueCount_ = 0;
    Instant generatedAt_{};
};

class RemoteWhitelistService {
public:
    virtual ~RemoteWhitelistService() = default;

    // `held` is the whitelist the caller holds. Raises WhitelistNotModified when it is current,
    // and WhitelistRefused for an offer that must not replace it (whitelist_acceptance.h).
    virtual QCoro::Task<RemoteWhitelistSnapshot> fetchLatest(HeldWhitelist held) const = 0;
};

class HttpRemoteWhitelistService final : public RemoteWhitelistService {
public:
    // Raises ArgumentException when `endpoint` is not https (plain http only for loopback).
    // `sharedKey` is the AES-256 key as standard base64; it is checked at each fetch.
    HttpRemoteWhitelistService(QString endpoint, std::chrono::milliseconds timeout,
                               QString sharedKey, HttpsOptions options = {});

    // Raises, besides WhitelistNotModified and WhitelistRefused: StateException for a timeout
    // or a status other than 200 and 304; FormatException for a malformed reply, envelope or
    // payload; CipherAuthenticationException when the envelope does not authenticate;
    // NetworkException for transport failures. Decryption and the fold run on a worker thread.
    QCoro::Task<RemoteWhitelistSnapshot> fetchLatest(HeldWhitelist held) const override;

private:
    QUrl endpoint_;
    std::chrono::milliseconds timeout_;
    QString sharedKey_;
    HttpsOptions options_;
};

}  // namespace tamrel
