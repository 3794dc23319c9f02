#pragma once

// Whether the tunnel can be built to a region as the account service offers it. The service's
// values go into the Xray configuration as they are, and Tamrel writes REALITY settings only: a
// region with another transport security would send VLESS unprotected or not connect at all,
// and one with an unusable address or port could only fail once the core runs.

#include <QString>
#include <optional>

#include "models/account_session.h"

namespace tamrel {

// Why `region` cannot be used, as one sentence for the user that names it by its label; nothing
// when it can. The address and the transport security count as the configuration writes them,
// without surrounding white space.
std::optional<QString> regionUnusableReason(const VpnServerOption& region);

}  // namespace tamrel
