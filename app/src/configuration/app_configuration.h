#pragma once

// The values the application is configured with at start: the build's defaults, overridden by
// the command line, then by the environment. Reading it touches only the files it is pointed
// at (the extra CA and the whitelist key) and never logs: the key is a secret.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "services/extra_ca_trust.h"

namespace tamrel {

struct AppConfiguration {
    // The account service's origin, without a trailing "/".
    QString accountServiceUrl;
    // Read from the extra CA file; trusted in addition to the system's certificates.
    ExtraCaTrust extraCaTrust;
    // The whitelist key, standard base64 of 32 bytes.
    QString whitelistKey;
    // The two public connectivity-check endpoints of the debug pass.
    QStringList connectivityCheckUrls;
    // Started with the session: the window stays hidden where the desktop has a tray.
    bool startMinimized = false;
    // Speak this language whatever was chosen in Settings (for tests and support); none: the
    // choice in Settings.
    std::optional<QString> language;
};

// What the build was configured with (see build_configuration.h).
struct AppConfigurationDefaults {
    QString accountServiceUrl;
    QString whitelistKey;
    QString connectivityCheckUrls;  // two URLs, comma-separated
};

// The configuration cannot be used; `sentence` says why, for standard error.
struct UnusableConfiguration {
    QString sentence;
};

using EnvironmentVariable = std::function<std::optional<QString>(const char* name)>;

// Options: --account-service=URL, --extra-ca=FILE, --whitelist-key-file=FILE, --language=CODE
// (en, ru, fa, zh_CN), --minimized.
// Environment:
// TAMREL_ACCOUNT_SERVICE_URL, TAMREL_EXTRA_CA_FILE, TAMREL_WHITELIST_KEY,
// TAMREL_CONNECTIVITY_CHECK_URLS. An empty environment value counts as unset. Qt's own options
// (-platform NAME, -style=NAME, ...) are left to Qt; any other argument is unusable, so a
// mistyped option never starts Tamrel against the build's defaults.
std::variant<AppConfiguration, UnusableConfiguration> readAppConfiguration(
    const std::vector<std::string>& arguments, const EnvironmentVariable& environment,
    const AppConfigurationDefaults& defaults);

// The process environment.
std::optional<QString> processEnvironmentVariable(const char* name);

}  // namespace tamrel
