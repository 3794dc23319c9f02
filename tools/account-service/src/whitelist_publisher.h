#pragma once

// The encrypted whitelist: the rules file becomes a JSON payload, which is sealed with
// AES-256-GCM (additional data "vpn.whitelist.v1", a fresh 12-byte nonce per envelope) and
// named by the lower-case SHA-256 of its exact bytes, the entity tag of the conditional GET.
//
// Rules file: {"rules": [{"type": "domain" | "suffix" | "cidr", "value": text}, ...]}.

#include <filesystem>
#include <string>

#include "region_catalog.h"
#include "time_text.h"

namespace tamrel::account_service {

struct WhitelistPayload {
    std::string bytes;   // UTF-8 JSON text, exactly what is encrypted
    std::string sha256;  // lower-case hexadecimal digest of `bytes`
};

class WhitelistPublisher {
public:
    // `key` is the 32 raw key bytes. Reads the rules file at once; raises SeedFileError when
    // it is unreadable or malformed.
    WhitelistPublisher(std::filesystem::path rulesFile, std::string key, Clock clock);

    // The payload for the rules file as it is now. A changed file gives a new payload; a file
    // that became unreadable or malformed keeps the last good one, so clients are never sent
    // an empty whitelist by accident.
    const WhitelistPayload& currentPayload();
    // A new envelope (fresh nonce) for the payload, as compact JSON text.
    std::string sealEnvelope(const WhitelistPayload& payload) const;

private:
    void rebuild(const std::string& fileBytes);

    std::filesystem::path rulesFile_;
    std::string key_;
    std::string keyId_;
    Clock clock_;
    std::string sourceSha256_;
    WhitelistPayload payload_;
};

}  // namespace tamrel::account_service
