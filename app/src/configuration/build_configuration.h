#pragma once

// The configuration values this build was made with (CMake cache values).

#include "configuration/app_configuration.h"
#include "models/vpn_draft.h"

namespace tamrel {

VpnDraftDefaults buildVpnDraftDefaults();

// The account service, whitelist key and connectivity checks used unless the start overrides
// them.
AppConfigurationDefaults buildAppConfigurationDefaults();

// Whether this build runs the debug auto-connect pass at every start.
bool buildCompileTimeDebugAutoConnect();

}  // namespace tamrel
