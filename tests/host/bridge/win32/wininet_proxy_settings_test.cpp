#include "bridge/win32/wininet_proxy_settings.h"

#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>
#include <wininet.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/system_proxy.h"
#include "support/temp_folder.h"
#include "support/whole_file.h"

namespace tamrel::host {

void PrintTo(const ProxyField& field, std::ostream* out) {
    *out << field.key << "=" << field.value;
}

namespace {

const SocksEndpoint kEndpoint{"127.0.0.1", 10808};

ProxySettings Setting(std::string flags, std::string server, std::string bypass = "",
                      std::string script = "") {
    return {{"flags", std::move(flags)},
            {"proxy_server", std::move(server)},
            {"proxy_bypass", std::move(bypass)},
            {"auto_config_url", std::move(script)}};
}

// Wine refuses INTERNET_OPTION_REFRESH without a handle, so every write there ends in an error
// after the options themselves have taken effect. Windows takes it.
bool PlatformTakesRefresh() {
    return ::InternetSetOptionW(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0) != FALSE;
}

// Wine keeps only the proxy flag and the server: the bypass list and the script address are
// dropped and the direct flag is not kept (3 reads back as 2). The fields a test can compare on
// this platform.
ProxySettings Comparable(ProxySettings settings, bool full) {
    if (!full) {
        const auto flags = std::stoul(settings[0].value);
        settings[0].value = std::to_string(flags & PROXY_TYPE_PROXY);
        settings.resize(2);
    }
    return settings;
}

class WinInetProxyTest : public ::testing::Test {
protected:
    WinInetProxyTest() : saved_(backend_.ReadCurrent(nullptr)) {}
    ~WinInetProxyTest() override {
        if (saved_) {
            backend_.WriteSettings(*saved_, nullptr);
        }
    }

    // True when this platform keeps every field (Windows); Wine keeps flags and server only.
    static bool KeepsEverything() {
        WinInetProxySettings probe;
        probe.WriteSettings(Setting("5", "", "", "http://probe/proxy.pac"), nullptr);
        const std::optional<ProxySettings> back = probe.ReadCurrent(nullptr);
        return back && (*back)[3].value == "http://probe/proxy.pac";
    }

    // A user's own setting, put in force; returns it as the platform reads it back.
    std::optional<ProxySettings> PutUserSettingInForce() {
        backend_.WriteSettings(Setting("3", "http=user.example:3128"), nullptr);
        return backend_.ReadCurrent(nullptr);
    }

    WinInetProxySettings backend_;
    std::optional<ProxySettings> saved_;
    const bool full_ = KeepsEverything();
    const bool refresh_ = PlatformTakesRefresh();
};

TEST_F(WinInetProxyTest, NamesItsFieldsAndTheTunnelSetting) {
    EXPECT_EQ(backend_.SettingsName(), "Windows");
    EXPECT_EQ(backend_.SavedFieldDefaults(), Setting("1", ""));
    EXPECT_EQ(backend_.TunnelSettings(kEndpoint),
              Setting("3", "socks=127.0.0.1:10808", "<local>", ""));
}

TEST_F(WinInetProxyTest, WrittenSettingsReadBack) {
    const ProxySettings cases[] = {
        Setting("3", "socks=127.0.0.1:10808", "<local>"),
        Setting("1", ""),
        Setting("5", "", "", "http://wpad.example/proxy.pac"),
        // Wine keeps only one server of a per-protocol list, so the list has one.
        Setting("3", "caf\u00e9.example:8080", "*.local;<local>"),
    };
    for (const ProxySettings& setting : cases) {
        SCOPED_TRACE(setting[1].value);
        std::string error;
        const bool written = backend_.WriteSettings(setting, &error);
        // Only Wine's refused refresh may fail a write; the options are in force before it.
        EXPECT_TRUE(written || !refresh_) << error;
        if (!written) {
            EXPECT_EQ(error.rfind("Unable to update Windows proxy settings. ", 0), 0u) << error;
        }
        const std::optional<ProxySettings> current = backend_.ReadCurrent(&error);
        ASSERT_TRUE(current) << error;
        EXPECT_EQ(Comparable(*current, full_), Comparable(setting, full_));
    }
}

TEST_F(WinInetProxyTest, ApplySavesTheUserSettingByteForByteAndRestoresIt) {
    const std::optional<ProxySettings> inForce = PutUserSettingInForce();
    ASSERT_TRUE(inForce);
    testing::TempFolder folder;
    const std::filesystem::path stateFile = folder.path() / L"system-proxy-state.txt";
    SystemProxy proxy(std::make_unique<WinInetProxySettings>(), folder.path());

    std::string error;
    const bool applied = proxy.ApplySocksProxy(kEndpoint, &error);
    const std::string expectedFile =
        "flags=" + (*inForce)[0].value + "\nproxy_server=" + (*inForce)[1].value +
        "\nproxy_bypass=" + (*inForce)[2].value + "\nauto_config_url=" + (*inForce)[3].value + "\n";
    EXPECT_EQ(testing::ReadWholeFile(stateFile), expectedFile);
    if (refresh_) {
        ASSERT_TRUE(applied) << error;
        EXPECT_EQ(backend_.ReadCurrent(nullptr), backend_.TunnelSettings(kEndpoint));
        ASSERT_TRUE(proxy.RestorePersisted(&error)) << error;
        EXPECT_FALSE(std::filesystem::exists(stateFile));
    } else {
        // Wine: the tunnel's write "fails" at the refresh, so the saved setting is written back
        // at once, and the state file stays because that write "fails" the same way.
        EXPECT_FALSE(applied);
        EXPECT_EQ(error.rfind("Unable to update Windows proxy settings. ", 0), 0u) << error;
    }
    const std::optional<ProxySettings> after = backend_.ReadCurrent(nullptr);
    ASSERT_TRUE(after);
    EXPECT_EQ(Comparable(*after, full_), Comparable(*inForce, full_));
}

// The shared state file reader on Windows' fields: a file without a readable line holds no
// setting, so the user's stays in force and the file is kept aside.
TEST_F(WinInetProxyTest, DamagedStateFileLeavesTheUsersSettingAlone) {
    const std::optional<ProxySettings> inForce = PutUserSettingInForce();
    ASSERT_TRUE(inForce);
    testing::TempFolder folder;
    const std::filesystem::path stateFile = folder.path() / L"system-proxy-state.txt";
    std::ofstream(stateFile, std::ios::binary) << "MZ\x90\x01garbage\r\nflags\r\n";
    std::vector<std::string> reports;
    SystemProxy proxy(std::make_unique<WinInetProxySettings>(), folder.path(),
                      [&reports](const std::string& sentence) { reports.push_back(sentence); });

    std::string error;
    EXPECT_FALSE(proxy.RestorePersisted(&error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(stateFile));
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        copies +=
            entry.path().filename().wstring().rfind(L"system-proxy-state.txt.damaged-", 0) == 0;
    }
    EXPECT_EQ(copies, 1);
    const std::optional<ProxySettings> after = backend_.ReadCurrent(nullptr);
    ASSERT_TRUE(after);
    EXPECT_EQ(Comparable(*after, full_), Comparable(*inForce, full_));
}

}  // namespace
}  // namespace tamrel::host
