// Feeds arbitrary bytes through the path a reply of the account service takes: charset
// decoding, JSON parsing and the record readers. Only the application's own exceptions may
// come out; anything else (a crash, a sanitizer report, another exception) is a finding.

#include <cstddef>
#include <cstdint>

#include "foundation/errors.h"
#include "foundation/json_text.h"
#include "models/account_session.h"
#include "services/https_exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const tamrel::Json json =
            tamrel::parseJsonText(tamrel::decodeBodyText(bytes, "application/json"));
        try {
            const auto session = tamrel::AccountSession::fromJson(json);
            // What was read must write and read back to the same record, the servers left out
            // as unreadable being no part of it.
            auto kept = session;
            kept.vpnAccess.serversLeftOut = 0;
            if (!(tamrel::AccountSession::fromJson(session.toJson()) == kept)) {
                __builtin_trap();
            }
        } catch (const tamrel::TamrelException&) {
        }
        try {
            tamrel::VpnAccessProfile::fromJson(json);
        } catch (const tamrel::TamrelException&) {
        }
        try {
            tamrel::AccountUser::fromJson(json);
        } catch (const tamrel::TamrelException&) {
        }
    } catch (const tamrel::TamrelException&) {
    }
    return 0;
}
