#include "configuration/build_configuration.h"

#include "build_configuration_values.h"

namespace tamrel {

VpnDraftDefaults buildVpnDraftDefaults() {
    return VpnDraftDefaults{
        .serverHost = QString::fromUtf8(build::kDefaultServerHost),
        .realityServerName = QString::fromUtf8(build::kDefaultRealityServerName),
        .formerServerHost = QString::fromUtf8(build::kFormerServerHost),
        .firstFormerServerName = QString::fromUtf8(build::kFormerServerName1),
        .secondFormerServerName = QString::fromUtf8(build::kFormerServerName2),
    };
}

AppConfigurationDefaults buildAppConfigurationDefaults() {
    return AppConfigurationDefaults{
        .accountServiceUrl = QString::fromUtf8(build::kAccountServiceUrl),
        .whitelistKey = QString::fromUtf8(build::kWhitelistKey),
        .connectivityCheckUrls = QString::fromUtf8(build::kConnectivityCheckUrls),
    };
}

bool buildCompileTimeDebugAutoConnect() {
    return build::kCompileTimeDebugAutoConnect;
}

}  // namespace tamrel
