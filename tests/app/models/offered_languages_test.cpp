#include "models/offered_languages.h"

#include <gtest/gtest.h>

namespace tamrel {
namespace {

TEST(OfferedLanguagesTest, AChoiceStandsElseTheFirstOfTheSystemsLanguagesTamrelSpeaks) {
    struct Case {
        const char* name;
        QString choice;
        QStringList system;
        QString spoken;
    };
    const Case cases[] = {
        {"a choice beats the system", "ru", {"fa-IR"}, "ru"},
        {"the system's language", "", {"fa-IR", "en-US"}, "fa"},
        {"a language Tamrel lacks is passed over", "", {"de-DE", "ru-RU"}, "ru"},
        {"Chinese as Qt names it on Linux and Windows", "", {"zh-Hans-CN"}, "zh_CN"},
        {"any Chinese reads the Simplified one", "", {"zh-TW"}, "zh_CN"},
        {"nothing Tamrel speaks", "", {"de-DE", "C"}, "en"},
        {"no system languages", "", {}, "en"},
        {"an unknown stored choice follows the system", "de", {"ru"}, "ru"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolvedLanguage(c.choice, c.system), c.spoken);
    }
}

}  // namespace
}  // namespace tamrel
