/*
 * Checks how the application's support directory, and the files in it, follow from environment
 * variables under the Windows and the XDG rules. The two table tests pass the environment, the
 * temporary directory and the rules as arguments, so both sets of rules run on any platform. The
 * last test goes through the real process environment and has to put it back.
 */
#include "services/runtime_paths.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace tamrel {
namespace {

// Starts from an empty environment, so a variable that is not named is unset and not inherited
// from the process.
QProcessEnvironment environmentOf(
    std::initializer_list<std::pair<const char*, const char*>> variables) {
    QProcessEnvironment environment;
    for (const auto& [name, value] : variables) {
        environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    }
    return environment;
}

struct Case {
    QProcessEnvironment environment;
    const char* expected;
};

TEST(RuntimePathsTest, WindowsRules) {
    // LOCALAPPDATA comes first, then AppData\Local under USERPROFILE, then the temporary
    // directory. Variables are trimmed and a blank one counts as unset. The temporary directory is
    // used as given, so its trailing space survives, and a trailing backslash in a variable leads
    // to two in the result.
    const Case cases[] = {
        {environmentOf({{"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local"},
                        {"USERPROFILE", "C:\\Users\\other"}}),
         "C:\\Users\\u\\AppData\\Local\\Tamrel"},
        {environmentOf({{"LOCALAPPDATA", "   "}, {"USERPROFILE", "C:\\Users\\u"}}),
         "C:\\Users\\u\\AppData\\Local\\Tamrel"},
        {environmentOf({{"LOCALAPPDATA", " D:\\Local\t"}}), "D:\\Local\\Tamrel"},
        {environmentOf({{"USERPROFILE", "\tC:\\Users\\u "}}),
         "C:\\Users\\u\\AppData\\Local\\Tamrel"},
        {environmentOf({{"LOCALAPPDATA", "D:\\Local\\"}}), "D:\\Local\\\\Tamrel"},
        {environmentOf({{"LOCALAPPDATA", ""}, {"USERPROFILE", ""}}), "C:\\Temp \\Tamrel"},
        {environmentOf({{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}}), "C:\\Temp \\Tamrel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tamrelApplicationSupportDirectoryPathFor(
                      c.environment, QStringLiteral("C:\\Temp "), PathRules::windows),
                  c.expected);
    }
    EXPECT_EQ(tamrelSupportFilePathFor(cases[0].environment, QStringLiteral("C:\\Temp"),
                                       QStringLiteral("xray-error.log"), PathRules::windows),
              "C:\\Users\\u\\AppData\\Local\\Tamrel\\xray-error.log");
}

TEST(RuntimePathsTest, XdgRules) {
    // The order is XDG_DATA_HOME, then .local/share under HOME, then the temporary directory. The
    // Windows variables have no effect here, just as the XDG ones have none above.
    const Case cases[] = {
        {environmentOf({{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}}), "/data/Tamrel"},
        {environmentOf({{"XDG_DATA_HOME", " "}, {"HOME", " /home/u "}}),
         "/home/u/.local/share/Tamrel"},
        {environmentOf({{"XDG_DATA_HOME", "/data/"}}), "/data//Tamrel"},
        {environmentOf({{"LOCALAPPDATA", "C:\\Local"}}), "/tmp/Tamrel"},
        {environmentOf({}), "/tmp/Tamrel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tamrelApplicationSupportDirectoryPathFor(c.environment, QStringLiteral("/tmp"),
                                                           PathRules::xdg),
                  c.expected);
    }
    EXPECT_EQ(tamrelSupportFilePathFor(cases[0].environment, QStringLiteral("/tmp"),
                                       QStringLiteral("xray-access.log"), PathRules::xdg),
              "/data/Tamrel/xray-access.log");
}

TEST(RuntimePathsTest, TheProcessUsesTheRulesOfItsPlatform) {
    if constexpr (kHostPathRules != PathRules::xdg) {
        GTEST_SKIP() << "written for the XDG rules";
    }
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // qgetenv returns an empty array both for an unset and for an empty variable, so this flag is
    // needed to restore the right one.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", " /srv/data ");
    // These checks do not end the test when they fail, so the variable is still restored below. An
    // ASSERT here would return early and leave the changed value to later tests.
    EXPECT_EQ(tamrelApplicationSupportDirectoryPath(), "/srv/data/Tamrel");
    EXPECT_EQ(tamrelXrayAccessLogPath(), "/srv/data/Tamrel/xray-access.log");
    EXPECT_EQ(tamrelXrayErrorLogPath(), "/srv/data/Tamrel/xray-error.log");
    EXPECT_EQ(tamrelXrayClientConfigPath(), "/srv/data/Tamrel/xray-client.json");
    if (wasSet) {
        qputenv("XDG_DATA_HOME", saved);
    } else {
        qunsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
}  // namespace tamrel
