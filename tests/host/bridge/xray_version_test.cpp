#include "bridge/xray_version.h"

#include <gtest/gtest.h>

namespace tamrel::host {
namespace {

TEST(ParseXrayVersion, ReadsTheVersionLineInXraysForm) {
    struct Case {
        const char* output;
        std::optional<XrayVersion> version;
    };
    const Case cases[] = {
        {"Xray 25.4.30 (Xray, Penetrates Everything.) 87ab8e5 (go1.24.4 linux/amd64)\n"
         "A unified platform for anti-censorship.\n",
         XrayVersion{25, 4, 30}},
        {"warning: GOMAXPROCS ignored\r\nXray 1.8.24 (Xray, Penetrates Everything.)\r\n",
         XrayVersion{1, 8, 24}},
        {"Xray 25.3 (Xray)", XrayVersion{25, 3, 0}},
        {"Xray v25.3.6-rc1 (Xray)", XrayVersion{25, 3, 6}},
        {"Xray 25.4.30x", std::nullopt},
        {"xray 25.4.30", std::nullopt},
        {"V2Ray 5.12.1 (V2Fly, a community-driven edition of V2Ray.)", std::nullopt},
        {"Xray stand-in", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseXrayVersion(c.output), c.version) << c.output;
    }
}

TEST(ParseXrayVersion, ComparesComponentByComponent) {
    EXPECT_LT((XrayVersion{25, 1, 30}), kOldestUsableXray);
    EXPECT_LT((XrayVersion{1, 8, 24}), kOldestUsableXray);
    EXPECT_GE((XrayVersion{25, 3, 6}), kOldestUsableXray);
    EXPECT_GE((XrayVersion{25, 10, 0}), kOldestUsableXray);
    EXPECT_EQ((XrayVersion{25, 10, 1}).Text(), "25.10.1");
}

}  // namespace
}  // namespace tamrel::host
