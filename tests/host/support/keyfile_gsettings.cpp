#include "support/keyfile_gsettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "support/temp_folder.h"

namespace tamrel::host::testing {
namespace {

std::unique_ptr<TempFolder>& configFolder() {
    static std::unique_ptr<TempFolder> folder;
    return folder;
}

class KeyfileGSettingsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        configFolder() = std::make_unique<TempFolder>();
        ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
        ::setenv("XDG_CONFIG_HOME", configFolder()->path().c_str(), 1);
    }
    void TearDown() override { configFolder().reset(); }
};

// Registered before main runs, as gtest_main offers no other hook.
[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new KeyfileGSettingsEnvironment);

}  // namespace

std::filesystem::path KeyfileSettingsPath() {
    return configFolder()->path() / "glib-2.0" / "settings" / "keyfile";
}

}  // namespace tamrel::host::testing
