#pragma once

// The configuration values this build was made with (CMake cache values).

#include "models/vpn_draft.h"

namespace tamrel {

VpnDraftDefaults buildVpnDraftDefaults();

}  // namespace tamrel
