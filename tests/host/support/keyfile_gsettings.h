#pragma once

// Every GSettings use in host_tests goes to a keyfile in a private configuration folder, never
// to the user's dconf database: a global test environment sets GSETTINGS_BACKEND=keyfile and
// XDG_CONFIG_HOME before any test runs (GIO reads both once per process).

#include <filesystem>

namespace tamrel::host::testing {

// The keyfile GIO's default settings store writes to.
std::filesystem::path KeyfileSettingsPath();

}  // namespace tamrel::host::testing
