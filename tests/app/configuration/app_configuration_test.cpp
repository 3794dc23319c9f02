/*
 * Checks how the start-up settings are put together from command line, environment and build
 * defaults, and how an unusable value is reported. Each test goes through the fixture's `read`,
 * which hands readAppConfiguration a list of arguments, a lookup over a map and the fixed
 * defaults, so the real process environment plays no part. The result is a variant: either a
 * complete configuration or a single sentence saying what is wrong. The larger tests are tables of
 * cases, with files for keys and certificates written to a temporary folder first. The last test
 * covers arguments that belong to Qt and must pass through without being refused.
 */
#include "configuration/app_configuration.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "support/test_certificates.h"

namespace tamrel {
namespace {

// Three different keys, one for each source: build, key file and environment. Whichever comes back
// tells which source won. Each has 44 characters, the base64 length of 32 bytes (11 groups of 4).
const QString kBuildKey = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
const QString kOtherKey = QStringLiteral("AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE=");
const QString kThirdKey = QStringLiteral("AgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgI=");

// The connectivity checks are a single comma-separated string here, as in the environment
// variable, while the configuration returns them as a list.
const AppConfigurationDefaults kDefaults{
    .accountServiceUrl = QStringLiteral("https://build.example"),
    .whitelistKey = kBuildKey,
    .connectivityCheckUrls = QStringLiteral("https://one.example,https://two.example"),
};

class AppConfigurationTest : public ::testing::Test {
protected:
    // Returns the full path, ready to be passed as an option. The QFile closes as it goes out of
    // scope, so the content is on disk before anyone reads it.
    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    std::variant<AppConfiguration, UnusableConfiguration> read(
        std::vector<std::string> arguments, QMap<QString, QString> environment = {}) {
        // The map is captured by copy, so the lookup does not depend on the caller's argument. A
        // name missing from the map gives nullopt, while a name mapped to "" gives an empty
        // string; the cases need that difference to test that empty values count as unset.
        const EnvironmentVariable lookup = [environment](const char* name) {
            const QString key = QString::fromLatin1(name);
            return environment.contains(key) ? std::optional<QString>(environment.value(key))
                                             : std::nullopt;
        };
        return readAppConfiguration(arguments, lookup, kDefaults);
    }

    // A new folder for each test, deleted with the fixture, so paths from writeFile hold only
    // while the test runs.
    QTemporaryDir folder;
};

TEST_F(AppConfigurationTest, CommandLineBeatsEnvironmentWhichBeatsTheBuild) {
    // The key file ends in a newline, as an editor would leave it; the expected key has none, so
    // the reader must strip it.
    const std::string keyFile =
        writeFile(QStringLiteral("key"), kOtherKey.toUtf8() + "\n").toStdString();
    // A real certificate file is needed, because a file without a PEM certificate makes the whole
    // configuration unusable.
    const QString ca = test::testCertificates().caFilePath;
    // `extraCa` says only whether some extra trust was loaded; which certificate it holds is not
    // compared.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        QMap<QString, QString> environment;
        QString url;
        QString key;
        bool extraCa;
        QStringList checks;
    };
    const QStringList buildChecks{QStringLiteral("https://one.example"),
                                  QStringLiteral("https://two.example")};
    const Case cases[] = {
        {"nothing given", {}, {}, "https://build.example", kBuildKey, false, buildChecks},
        {"environment",
         {},
         {{"TAMREL_ACCOUNT_SERVICE_URL", "https://env.example/"},
          {"TAMREL_WHITELIST_KEY", kThirdKey},
          {"TAMREL_EXTRA_CA_FILE", ca},
          {"TAMREL_CONNECTIVITY_CHECK_URLS", " http://a.example/ , https://b.example:8443"}},
         "https://env.example",
         kThirdKey,
         true,
         {"http://a.example", "https://b.example:8443"}},
        {"command line over environment",
         {"--account-service=https://cli.example:9443", "--whitelist-key-file=" + keyFile,
          "--extra-ca=" + ca.toStdString()},
         {{"TAMREL_ACCOUNT_SERVICE_URL", "https://env.example"},
          {"TAMREL_WHITELIST_KEY", kThirdKey},
          {"TAMREL_EXTRA_CA_FILE", "/nonexistent/ca.pem"}},
         "https://cli.example:9443",
         kOtherKey,
         true,
         buildChecks},
        {"empty environment values count as unset, foreign arguments are ignored",
         {"-platform", "offscreen", "--style=fusion"},
         {{"TAMREL_ACCOUNT_SERVICE_URL", ""}, {"TAMREL_WHITELIST_KEY", " "}},
         "https://build.example",
         kBuildKey,
         false,
         buildChecks},
        {"loopback over plain http",
         {"--account-service=http://127.0.0.1:8080"},
         {},
         "http://127.0.0.1:8080",
         kBuildKey,
         false,
         buildChecks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = read(c.arguments, c.environment);
        // The streamed std::get runs only when the assertion fails. On success the variant holds
        // no UnusableConfiguration, and evaluating it would throw.
        ASSERT_TRUE(std::holds_alternative<AppConfiguration>(result))
            << std::get<UnusableConfiguration>(result).sentence.toStdString();
        const auto& configuration = std::get<AppConfiguration>(result);
        EXPECT_EQ(configuration.accountServiceUrl, c.url);
        EXPECT_EQ(configuration.whitelistKey, c.key);
        EXPECT_EQ(!configuration.extraCaTrust.isEmpty(), c.extraCa);
        EXPECT_EQ(configuration.connectivityCheckUrls, c.checks);
    }
}

TEST_F(AppConfigurationTest, AnUnusableValueIsOneSentenceThatNeverShowsTheKey) {
    // Readable but without a PEM certificate, so this case gets a different sentence from the
    // missing file.
    const std::string notPem =
        writeFile(QStringLiteral("not.pem"), "not a certificate").toStdString();
    // Only 8 characters where 44 are required, so the file can be read but the key in it is
    // refused.
    const std::string shortKey = writeFile(QStringLiteral("short.key"), "c2hvcnQ=").toStdString();
    // `sentence` is the entire expected text, not a fragment.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        QMap<QString, QString> environment;
        QString sentence;
    };
    // Sentences are compared word for word, so a change of wording, or a new option in the list of
    // known ones, has to be repeated here. The two unreadable files also expect the system's own
    // error text at the end. The key that is not base64 is exactly 44 characters long (six times
    // "secret!" is 42, plus "ab"), so a check of length alone would let it through; it takes the
    // "!" to refuse it. File names and addresses may be quoted in a sentence, but a key is
    // described only by where it came from.
    const Case cases[] = {
        {"remote http",
         {"--account-service=http://account.example"},
         {},
         "The account service address must start with https:// (plain http:// is accepted only "
         "for this computer's loopback address)."},
        {"remote http from the environment",
         {},
         {{"TAMREL_ACCOUNT_SERVICE_URL", "http://account.example"}},
         "The account service address must start with https:// (plain http:// is accepted only "
         "for this computer's loopback address)."},
        {"a path",
         {"--account-service=https://account.example/api"},
         {},
         "The account service address \"https://account.example/api\" must be an origin without "
         "a path, such as https://account.example.com."},
        {"no value",
         {"--account-service"},
         {},
         "The option --account-service needs a value, as in --account-service=URL."},
        {"unreadable CA file",
         {"--extra-ca=/nonexistent/ca.pem"},
         {},
         "The trusted CA file \"/nonexistent/ca.pem\" cannot be read: No such file or directory."},
        {"CA file without a certificate",
         {"--extra-ca=" + notPem},
         {},
         QStringLiteral("The trusted CA file \"%1\" holds no PEM certificate.")
             .arg(QString::fromStdString(notPem))},
        {"unreadable key file",
         {"--whitelist-key-file=/nonexistent/key"},
         {},
         "The whitelist key file \"/nonexistent/key\" cannot be read: No such file or directory."},
        {"short key in a file",
         {"--whitelist-key-file=" + shortKey},
         {},
         QStringLiteral("The whitelist key in the file \"%1\" is not 32 bytes in standard base64 "
                        "(44 characters).")
             .arg(QString::fromStdString(shortKey))},
        {"key in the environment that is not base64",
         {},
         {{"TAMREL_WHITELIST_KEY", "secret!secret!secret!secret!secret!secret!ab"}},
         "The whitelist key in TAMREL_WHITELIST_KEY is not 32 bytes in standard base64 (44 "
         "characters)."},
        {"key on the command line",
         {"--whitelist-key=" + kOtherKey.toStdString()},
         {},
         "The whitelist key is not taken from the command line, where other users can see it; "
         "give it with --whitelist-key-file=FILE or TAMREL_WHITELIST_KEY."},
        {"one connectivity check",
         {},
         {{"TAMREL_CONNECTIVITY_CHECK_URLS", "https://one.example"}},
         "TAMREL_CONNECTIVITY_CHECK_URLS must be two web addresses separated by a comma."},
        {"three connectivity checks",
         {},
         {{"TAMREL_CONNECTIVITY_CHECK_URLS",
           "https://a.example,https://b.example,https://c.example"}},
         "TAMREL_CONNECTIVITY_CHECK_URLS must be two web addresses separated by a comma."},
        {"a connectivity check that is no web address",
         {},
         {{"TAMREL_CONNECTIVITY_CHECK_URLS", "https://a.example,ftp://b.example"}},
         "TAMREL_CONNECTIVITY_CHECK_URLS must be two web addresses separated by a comma."},
        // A mistyped option must not start against the build's service; only its name is
        // repeated, never what follows "=".
        {"a misspelt option",
         {"--acount-service=https://typo.example"},
         {},
         "The option --acount-service is not one Tamrel knows; it takes --account-service=URL, "
         "--extra-ca=FILE, --whitelist-key-file=FILE, --language=CODE and --minimized."},
        {"one dash instead of two",
         {"-account-service=https://typo.example"},
         {},
         "The option -account-service is not one Tamrel knows; it takes --account-service=URL, "
         "--extra-ca=FILE, --whitelist-key-file=FILE, --language=CODE and --minimized."},
        {"an unknown option after good ones",
         {"--account-service=https://cli.example", "-platform", "offscreen",
          "--whitelist-kye=" + kOtherKey.toStdString()},
         {},
         "The option --whitelist-kye is not one Tamrel knows; it takes --account-service=URL, "
         "--extra-ca=FILE, --whitelist-key-file=FILE, --language=CODE and --minimized."},
        {"a language Tamrel does not speak",
         {"--language=de"},
         {},
         "The option --language takes one of the languages Tamrel speaks: en, ru, fa or zh_CN."},
        {"a language option without its code",
         {"--language"},
         {},
         "The option --language needs a value, as in --language=CODE."},
        {"a word that is no option",
         {"https://typo.example"},
         {},
         "Tamrel takes no arguments other than its options --account-service=URL, "
         "--extra-ca=FILE, --whitelist-key-file=FILE, --language=CODE and --minimized."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = read(c.arguments, c.environment);
        // Stops the test before the std::get below, which would throw if the value had been
        // accepted.
        ASSERT_TRUE(std::holds_alternative<UnusableConfiguration>(result));
        const QString sentence = std::get<UnusableConfiguration>(result).sentence;
        EXPECT_EQ(sentence, c.sentence);
        // Matters for the two rows that pass kOtherKey as an argument, one under a refused option
        // and one under a misspelt one. It also catches an expected sentence that was itself
        // written with the key in it.
        EXPECT_FALSE(sentence.contains(kOtherKey));
    }
}

// The flag is off unless given, works beside arguments meant for Qt, and takes no value:
// "--minimized=yes" is refused rather than read as true.
TEST_F(AppConfigurationTest, MinimizedIsAFlagAmongTheOtherOptions) {
    const auto plain = read({"--account-service=https://cli.example"});
    ASSERT_TRUE(std::holds_alternative<AppConfiguration>(plain));
    EXPECT_FALSE(std::get<AppConfiguration>(plain).startMinimized);
    const auto minimized = read({"-platform", "offscreen", "--minimized"});
    ASSERT_TRUE(std::holds_alternative<AppConfiguration>(minimized));
    EXPECT_TRUE(std::get<AppConfiguration>(minimized).startMinimized);
    const auto withValue = read({"--minimized=yes"});
    ASSERT_TRUE(std::holds_alternative<UnusableConfiguration>(withValue));
}

TEST_F(AppConfigurationTest, LanguageIsTakenOnlyWhenGiven) {
    // Without the option the language stays nullopt rather than some default code, so the caller
    // can tell "not chosen" from a choice. Should the configuration be unusable, std::get throws
    // and the test fails.
    EXPECT_EQ(std::get<AppConfiguration>(read({})).language, std::nullopt);
    // The same four codes that the refusal of "--language=de" lists; a new language has to be
    // added in both places. Each code must come back unchanged, underscore and capitals included.
    for (const char* code : {"en", "ru", "fa", "zh_CN"}) {
        const auto result = read({std::string("--language=") + code});
        ASSERT_TRUE(std::holds_alternative<AppConfiguration>(result)) << code;
        EXPECT_EQ(std::get<AppConfiguration>(result).language, QString::fromLatin1(code));
    }
}

TEST_F(AppConfigurationTest, QtsOwnOptionsAndTheirValuesAreLeftToQt) {
    // The reader has to know which of Qt's options take the next argument as their value. If it
    // did not skip "offscreen" after "-platform", that word would be refused as no option, and
    // "--looks-like-an-option" after "-qwindowtitle" would be refused as unknown. Flags such as
    // "-reverse" stand alone, and the "=" forms carry their value with them. One dash and two are
    // both accepted.
    const std::vector<std::vector<std::string>> commandLines = {
        {"-platform", "offscreen"},
        {"--platform", "xcb:foo=bar", "-platformtheme", "gtk3", "-platformpluginpath", "/p"},
        {"-qwindowgeometry", "640x480+10+10", "-qwindowtitle", "--looks-like-an-option"},
        {"-qwindowicon", "tamrel", "-plugin", "evdevtouch", "-session", "id"},
        {"-style", "fusion", "-stylesheet", "/s.qss", "-style=fusion", "--stylesheet=/s.qss"},
        {"-reverse", "-widgetcount", "-qmljsdebugger=port:1234"},
        {"-display", ":1", "-geometry", "10x10", "-title", "T", "-icon", "i", "-name", "n"},
    };
    for (const auto& arguments : commandLines) {
        std::vector<std::string> withOurs = arguments;
        withOurs.push_back("--account-service=https://cli.example");
        const auto result = read(withOurs);
        // As above, the sentence is fetched only on failure; the first argument is printed to tell
        // which command line was refused.
        ASSERT_TRUE(std::holds_alternative<AppConfiguration>(result))
            << arguments.front() << ": "
            << std::get<UnusableConfiguration>(result).sentence.toStdString();
        EXPECT_EQ(std::get<AppConfiguration>(result).accountServiceUrl, "https://cli.example");
    }
}

}  // namespace
}  // namespace tamrel
