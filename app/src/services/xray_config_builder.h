#pragma once

// The Xray client configuration written at every connect: two local SOCKS entries (the split
// one routes only whitelisted destinations through the server, the full one routes everything),
// one VLESS + REALITY connection to the server, and the routing rules that tie them together.

#include <QString>
#include <optional>

#include "models/vpn_draft.h"

namespace tamrel {

// The configuration document as JSON text: members in Xray's expected order, two-space
// indentation, non-ASCII characters written as they are, no trailing newline. Reads only the
// draft's server, REALITY, client id, local SOCKS and whitelist fields. Never fails; the full
// entry listens on the port after the split entry's (the record only holds ports with room).
// Whitelist values go in their usable form (whitelist_rule_value.h); those without one are left
// out.
QString buildXrayConfigJson(const VpnDraft& draft, const QString& accessLogPath,
                            const QString& errorLogPath);

// A local SOCKS entry of the configuration.
struct LocalSocksEntry {
    QString host;
    quint16 port = 0;
};

// The full entry ("full-vpn-socks"), which sends everything through the server; nothing when the
// record's port leaves no port after it.
std::optional<LocalSocksEntry> fullVpnEntry(const VpnDraft& draft);

}  // namespace tamrel
