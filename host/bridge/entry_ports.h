#pragma once

// The ports of the core's two local entries (the split entry's and the next one, the full
// entry's) when Xray cannot have them: before a start, whether another program already takes
// connections there, and the sentence that names the port, what the system said and what to do.

#include <optional>
#include <string>
#include <string_view>

#include "bridge/socks_endpoint.h"

namespace tamrel::host {

// "Port 10808 on 127.0.0.1 is already in use by another program, so Xray could not open
// Tamrel's local entry. Close that program, or choose another local port in Settings.", with
// " (the system says: …)" after "entry" when `systemReason` is not empty. An empty `host` (Xray
// named only the port) reads "on this computer".
std::string PortInUseSentence(std::string_view host, int port, std::string_view systemReason = {});

// A port Xray could not listen on for another reason (no permission, an address that is not
// this computer's): the port, the system's reason and the way out; an empty `host` as above.
std::string ListenFailureSentence(std::string_view host, int port, std::string_view systemReason);

// Whether the system's reason for a failed listen says the port is taken: Go's text on POSIX
// ("address already in use", the system's own text there too) and Windows' English one.
bool SaysPortInUse(std::string_view systemReason);

// The first of the entries' ports, `split`'s then the next, on which a program already accepts
// connections, as PortInUseSentence; nothing when neither is taken. Blocking for a moment (one
// connection tried to each, on loopback at once refused or accepted); call it with no core of
// ours running, whose entries would count as taken.
std::optional<std::string> TakenEntryPort(const SocksEndpoint& split);

}  // namespace tamrel::host
