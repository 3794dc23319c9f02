#include "bridge/bridge_texts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "bridge/entry_ports.h"

namespace tamrel::host {
namespace {

// A translator that knows one text, its words and its placeholders in another order, as a
// translation into another language may have them.
std::string OneKnownText(const char* context, const char* sourceText) {
    if (std::string_view(context) == "EntryPorts" &&
        std::string_view(sourceText) ==
            "Port %1 on %2 is already in use by another program, so Xray could not open Tamrel's "
            "local entry. Close that program, or choose another local port in Settings.") {
        return "На %2 порт %1 уже занят.";
    }
    return sourceText;
}

std::string Tagged(const char* context, const char* sourceText) {
    return std::string("[") + context + "] " + sourceText;
}

class BridgeTextsTest : public ::testing::Test {
protected:
    // The translator is the whole process's; no test leaves one for the next.
    void TearDown() override { SetTranslator(nullptr); }
};

TEST_F(BridgeTextsTest, FillsEachPlaceholderOnceWithItsValueAsItIs) {
    struct Case {
        const char* text;
        std::initializer_list<std::string_view> values;
        const char* filled;
    };
    const Case cases[] = {
        {"Port %1 on %2.", {"10808", "127.0.0.1"}, "Port 10808 on 127.0.0.1."},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"%1%2", {"a", "b"}, "ab"},
        {"%1 and %1", {"x"}, "x and x"},
        // A value is never read for placeholders again.
        {"%1, %2", {"says %2", "%1"}, "says %2, %1"},
        {"%1!", {"100%"}, "100%!"},
        // Without a value, and when not a placeholder at all, the text stays.
        {"%1 %3", {"a", "b"}, "a %3"},
        {"100% %0 %a %", {"x"}, "100% %0 %a %"},
        {"%10", {"x"}, "x0"},
        {"%9", {"1", "2", "3", "4", "5", "6", "7", "8", "nine"}, "nine"},
        {"", {"x"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FillPlaceholders(c.text, c.values), c.filled) << c.text;
    }
}

TEST_F(BridgeTextsTest, GivesTheSourceTextUntilATranslatorIsInstalledAndAfterItIsRemoved) {
    EXPECT_EQ(translate("XrayProcess", "Xray exited immediately."), "Xray exited immediately.");
    SetTranslator(&Tagged);
    EXPECT_EQ(translate("XrayProcess", "Xray exited immediately."),
              "[XrayProcess] Xray exited immediately.");
    SetTranslator(nullptr);
    EXPECT_EQ(translate("XrayProcess", "Xray exited immediately."), "Xray exited immediately.");
}

TEST_F(BridgeTextsTest, ABridgeSentenceIsLookedUpWholeAndFilledAfterwards) {
    SetTranslator(&OneKnownText);
    EXPECT_EQ(PortInUseSentence("127.0.0.1", 10808), "На 127.0.0.1 порт 10808 уже занят.");
}

TEST_F(BridgeTextsTest, IsInstalledWhileAnotherThreadTranslates) {
    std::atomic<bool> done{false};
    std::thread reader([&done] {
        while (!done.load()) {
            const std::string text = translate("Context", "Text");
            ASSERT_TRUE(text == "Text" || text == "[Context] Text") << text;
        }
    });
    for (int i = 0; i < 1000; ++i) {
        SetTranslator(i % 2 == 0 ? &Tagged : nullptr);
    }
    done = true;
    reader.join();
}

}  // namespace
}  // namespace tamrel::host
