/*
 * Turns the command line, the environment and the build's defaults into one checked
 * AppConfiguration, or into one sentence saying why it cannot be used. The arguments are sifted
 * first, so an unknown one is refused before any file is opened. Each setting is then looked up
 * from the strongest source to the weakest, the command line before the environment before the
 * build, and its text goes through a checking helper whichever source it came from. The helpers
 * report a bad value by throwing Unusable, and readAppConfiguration turns the first one thrown
 * into its return value. Nothing is kept between calls.
 */
#include "configuration/app_configuration.h"

#include <QFile>
#include <QUrl>
#include <algorithm>
#include <string_view>

#include "foundation/errors.h"
#include "models/offered_languages.h"
#include "services/https_exchange.h"
#include "services/session_autostart/session_autostart.h"

namespace tamrel {
namespace {

// The option names are stored without "=": ownArguments compares them with the text before "=",
// and optionValue adds the "=" itself.
constexpr const char* kAccountServiceOption = "--account-service";
constexpr const char* kExtraCaOption = "--extra-ca";
constexpr const char* kWhitelistKeyFileOption = "--whitelist-key-file";
constexpr const char* kLanguageOption = "--language";

// Thrown by the helpers here and caught in readAppConfiguration. It does not derive from
// std::exception, so a helper called outside that try block would lose its sentence in a handler
// for std::exception.
struct Unusable {
    QString sentence;
};

// Qt's own options, documented for QGuiApplication and QApplication (and, for X11, the xcb
// window system's). Qt reads them from the same command line, also spelled with "--".
constexpr std::string_view kQtFlags[] = {"-reverse", "-widgetcount", "-testability",
                                         "-nograb",  "-dograb",      "-sync"};
// These take the next argument as their value.
constexpr std::string_view kQtOptionsWithValue[] = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-session",       "-style",  "-stylesheet",
    "-display",     "-geometry",           "-title",         "-icon",   "-name",
    "-visual"};
// These carry their value after "=".
constexpr std::string_view kQtOptionsWithEquals[] = {
    "-style=", "-stylesheet=", "-qmljsdebugger=", "-dialogs=", "-fontengine="};

// The arguments that are ours, in order. Qt's options (with the value that follows them) are
// left to Qt; anything else is a mistake that must not start Tamrel against its defaults.
std::vector<std::string> ownArguments(const std::vector<std::string>& arguments) {
    // A plain word is refused below, and a program's name would be too, so the caller passes only
    // the arguments that follow it.
    std::vector<std::string> own;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Tested with "=" or as the whole argument, so that --whitelist-key-file=FILE is not
        // caught by the shared beginning.
        if (argument.starts_with("--whitelist-key=") || argument == "--whitelist-key") {
            throw Unusable{QStringLiteral(
                "The whitelist key is not taken from the command line, where other users can "
                "see it; give it with --whitelist-key-file=FILE or TAMREL_WHITELIST_KEY.")};
        }
        if (argument == kMinimizedOption) {
            own.push_back(argument);
            continue;
        }
        // Without "=", find returns npos and the name is the whole argument. A bare "--language"
        // is therefore kept as ours, and optionValue can then say that its value is missing.
        const std::string_view name = std::string_view(argument).substr(0, argument.find('='));
        if (name == kAccountServiceOption || name == kExtraCaOption ||
            name == kWhitelistKeyFileOption || name == kLanguageOption) {
            own.push_back(argument);
            continue;
        }
        // Qt treats "--platform" as "-platform".
        std::string_view qtSpelling(argument);
        // One dash is dropped, so "--style=fusion" is compared as "-style=fusion" and matches the
        // "-style=" prefix.
        if (qtSpelling.starts_with("--")) {
            qtSpelling.remove_prefix(1);
        }
        if (std::ranges::find(kQtFlags, qtSpelling) != std::end(kQtFlags)) {
            continue;
        }
        if (std::ranges::find(kQtOptionsWithValue, qtSpelling) != std::end(kQtOptionsWithValue)) {
            // In "-platform --minimized" the second argument is the platform's value and does not
            // minimize the window. If the option comes last, the index just passes the end and the
            // loop stops.
            ++i;  // its value, whatever it looks like, as Qt takes it
            continue;
        }
        if (std::ranges::any_of(kQtOptionsWithEquals, [&](std::string_view prefix) {
                return qtSpelling.starts_with(prefix);
            })) {
            continue;
        }
        // Only the option's name is repeated: what follows "=" may be a secret typed in the
        // wrong place.
        throw Unusable{
            argument.starts_with('-')
                ? QStringLiteral("The option %1 is not one Tamrel knows; it takes "
                                 "--account-service=URL, --extra-ca=FILE, "
                                 "--whitelist-key-file=FILE, --language=CODE and --minimized.")
                      .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))
                : QStringLiteral("Tamrel takes no arguments other than its options "
                                 "--account-service=URL, --extra-ca=FILE, "
                                 "--whitelist-key-file=FILE, --language=CODE and --minimized.")};
    }
    return own;
}

// The value of `--name=value` among the arguments (the last one wins, as with most programs).
// `--name` without a value is unusable.
std::optional<QString> optionValue(const std::vector<std::string>& arguments, const char* name) {
    // The "=" belongs to the prefix, so one option's name can begin another's without matching it.
    const std::string prefix = std::string(name) + "=";
    std::optional<QString> value;
    for (const std::string& argument : arguments) {
        // Checked for every occurrence: "--language= --language=ru" is refused although a good
        // value follows, while "--language=en --language=ru" gives "ru".
        if (argument == name || argument == prefix) {
            const std::string_view option(name);
            throw Unusable{QStringLiteral("The option %1 needs a value, as in %1=%2.")
                               .arg(QLatin1String(name), option == kAccountServiceOption ? "URL"
                                                         : option == kLanguageOption     ? "CODE"
                                                                                         : "FILE")};
        }
        if (argument.starts_with(prefix)) {
            value = QString::fromStdString(argument.substr(prefix.size()));
        }
    }
    return value;
}

// A variable that is unset, empty or only white space gives nothing, so the next source is used.
// Any other value is returned untrimmed; trimming is left to the helper that checks it.
std::optional<QString> nonEmptyVariable(const EnvironmentVariable& environment, const char* name) {
    std::optional<QString> value = environment(name);
    if (value && value->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return value;
}

// The command line's value, else the environment's.
std::optional<QString> optionOrVariable(const std::vector<std::string>& arguments,
                                        const char* option, const EnvironmentVariable& environment,
                                        const char* variable) {
    // An option given without a value throws here and does not fall back to the variable.
    if (std::optional<QString> value = optionValue(arguments, option)) {
        return value;
    }
    return nonEmptyVariable(environment, variable);
}

QString accountServiceUrl(const QString& text) {
    QUrl url;
    try {
        url = requireSecureServiceUrl(text.trimmed(), QStringLiteral("account service address"));
    } catch (const ArgumentException& error) {
        // Rethrown as Unusable because that is the only type readAppConfiguration turns into a
        // result; an ArgumentException would pass through it.
        throw Unusable{error.message()};
    }
    // Request paths are appended to the origin as they are, so it must not carry its own.
    if ((!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() ||
        url.hasFragment() || !url.userInfo().isEmpty()) {
        throw Unusable{QStringLiteral("The account service address \"%1\" must be an origin "
                                      "without a path, such as https://account.example.com.")
                           .arg(text.trimmed())};
    }
    return url.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
}

ExtraCaTrust extraCaTrust(const QString& path) {
    try {
        return ExtraCaTrust::fromPemFile(path);
    } catch (const ArgumentException& error) {
        throw Unusable{error.message()};
    }
}

// Returns the text as it stands. The line break an editor leaves at the end is trimmed by
// whitelistKey, which also refuses the empty text of an empty file.
QString readKeyFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Unusable{QStringLiteral("The whitelist key file \"%1\" cannot be read: %2.")
                           .arg(path, file.errorString())};
    }
    return QString::fromUtf8(file.readAll());
}

// The key's text is never part of a sentence: it is a secret.
QString whitelistKey(const QString& text, const QString& source) {
    const QString key = text.trimmed();
    const QByteArray decoded =
        QByteArray::fromBase64Encoding(key.toLatin1(), QByteArray::AbortOnBase64DecodingErrors)
            .decoded;
    // Both sizes are needed. 32 bytes encode to 11 groups of 4 characters, 44 with one "=" of
    // padding, but 44 characters without padding decode to 33 bytes. `source` stands in
    // mid-sentence, so callers pass it in lower case.
    if (key.size() != 44 || decoded.size() != 32) {
        throw Unusable{QStringLiteral("The whitelist key in %1 is not 32 bytes in standard base64 "
                                      "(44 characters).")
                           .arg(source)};
    }
    return key;
}

// Accepts exactly two http or https addresses and keeps their order, which callers rely on when
// they pick one by index. `source` opens the sentence here, so it starts with a capital.
QStringList connectivityCheckUrls(const QString& text, const QString& source) {
    const QStringList parts = text.split(QLatin1Char(','));
    QStringList urls;
    for (const QString& part : parts) {
        const QUrl url(part.trimmed(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
            // One bad part empties the list, so the count below fails and a single sentence covers
            // both a bad address and a wrong number. A trailing comma counts as a bad part,
            // because it leaves an empty third one.
            urls.clear();
            break;
        }
        // The probe appends its own path ("/generate_204").
        QString normalised = url.toString();
        while (normalised.endsWith(QLatin1Char('/'))) {
            normalised.chop(1);
        }
        urls.append(normalised);
    }
    if (urls.size() != 2) {
        throw Unusable{
            QStringLiteral("%1 must be two web addresses separated by a comma.").arg(source)};
    }
    return urls;
}

}  // namespace

std::variant<AppConfiguration, UnusableConfiguration> readAppConfiguration(
    const std::vector<std::string>& arguments, const EnvironmentVariable& environment,
    const AppConfigurationDefaults& defaults) {
    try {
        // Only the sifted list is searched below, so the value of a Qt option cannot be mistaken
        // for one of ours.
        const std::vector<std::string> own = ownArguments(arguments);

        AppConfiguration configuration;
        configuration.startMinimized = std::ranges::find(own, kMinimizedOption) != own.end();
        configuration.accountServiceUrl = accountServiceUrl(
            optionOrVariable(own, kAccountServiceOption, environment, "TAMREL_ACCOUNT_SERVICE_URL")
                .value_or(defaults.accountServiceUrl));

        // There is no build default for this one: with neither option nor variable, the trust
        // stays as it was default-constructed.
        if (const std::optional<QString> caFile =
                optionOrVariable(own, kExtraCaOption, environment, "TAMREL_EXTRA_CA_FILE")) {
            configuration.extraCaTrust = extraCaTrust(*caFile);
        }

        // The first source present decides alone. If the named file holds a bad key, the start is
        // refused; the variable and the build's key are not tried instead.
        if (const std::optional<QString> keyFile = optionValue(own, kWhitelistKeyFileOption)) {
            configuration.whitelistKey = whitelistKey(
                readKeyFile(*keyFile), QStringLiteral("the file \"%1\"").arg(*keyFile));
        } else if (const std::optional<QString> key =
                       nonEmptyVariable(environment, "TAMREL_WHITELIST_KEY")) {
            configuration.whitelistKey = whitelistKey(*key, QStringLiteral("TAMREL_WHITELIST_KEY"));
        } else {
            configuration.whitelistKey =
                whitelistKey(defaults.whitelistKey, QStringLiteral("the build's configuration"));
        }

        // This list has no command-line option; it comes from the variable or from the build.
        if (const std::optional<QString> urls =
                nonEmptyVariable(environment, "TAMREL_CONNECTIVITY_CHECK_URLS")) {
            configuration.connectivityCheckUrls =
                connectivityCheckUrls(*urls, QStringLiteral("TAMREL_CONNECTIVITY_CHECK_URLS"));
        } else {
            configuration.connectivityCheckUrls =
                connectivityCheckUrls(defaults.connectivityCheckUrls,
                                      QStringLiteral("The build's connectivity-check list"));
        }
        // Taken from the command line only. When absent, the field stays empty and the caller
        // falls back to the stored choice.
        if (const std::optional<QString> code = optionValue(own, kLanguageOption)) {
            if (!isOfferedLanguage(*code)) {
                throw Unusable{
                    QStringLiteral("The option --language takes one of the languages "
                                   "Tamrel speaks: en, ru, fa or zh_CN.")};
            }
            configuration.language = *code;
        }
        return configuration;
    } catch (const Unusable& unusable) {
        // Only Unusable becomes a result; other exceptions go on to the caller.
        return UnusableConfiguration{unusable.sentence};
    }
}

// Keeps an unset variable (nothing) apart from one set to empty text; nonEmptyVariable is what
// treats the two alike.
std::optional<QString> processEnvironmentVariable(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) {
        return std::nullopt;
    }
    return qEnvironmentVariable(name);
}

}  // namespace tamrel
