// tamrel-account-service: the development account service and its account commands.

#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "account_service.h"
#include "account_store.h"
#include "service_setup.h"

namespace {

using namespace tamrel::account_service;

// Exit status for a wrong command line, kept apart from EXIT_FAILURE so that scripts can tell the
// two cases apart.
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage:\n"
    "  tamrel-account-service serve --data DIR [--port N] [--cert FILE --key FILE]\n"
    "      [--regions FILE] [--whitelist-rules FILE] [--whitelist-key-file FILE]\n"
    "      [--token-lifetime SECONDS] [--quiet]\n"
    "  tamrel-account-service create-admin --data DIR --email E [--if-absent]\n"
    "  tamrel-account-service create-user --data DIR --email E [--if-absent]\n"
    "\n"
    "The account commands read the password from standard input (one line).\n"
    "serve: port 0 picks a free port; without --cert/--key a development CA and a localhost\n"
    "certificate are created in DIR. The whitelist key is taken from --whitelist-key-file,\n"
    "else TAMREL_WHITELIST_KEY, else DIR/whitelist.key (created on first start).\n";

// Marks mistakes in the command line. main answers them with the usage text, which other errors do
// not get.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "--name value" and "--name=value"; flags stand alone.
struct Arguments {
    std::map<std::string, std::string> values;
    std::vector<std::string> flags;

    // Nothing when the option was not given, but an empty string for "--name=", so callers can
    // tell the two apart.
    std::optional<std::string> value(const std::string& name) const {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    // Treats an empty value like a missing one: "--data=" fails just as leaving out --data does.
    std::string required(const std::string& name) const {
        auto found = value(name);
        if (!found || found->empty()) {
            throw UsageError("--" + name + " is required");
        }
        return *found;
    }
    bool flag(const std::string& name) const {
        return std::find(flags.begin(), flags.end(), name) != flags.end();
    }
};

// Splits the arguments after the command into values and flags, accepting only names from the two
// lists. Reading starts at index 2 because argv[0] is the program and argv[1] the command. For
// example, "serve --port 8443 --quiet" gives values["port"] = "8443" and the flag "quiet".
Arguments parseArguments(int argc, char** argv, const std::vector<std::string>& valueOptions,
                         const std::vector<std::string>& flagOptions) {
    Arguments arguments;
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        if (!argument.starts_with("--")) {
            throw UsageError("unexpected argument " + argument);
        }
        argument.erase(0, 2);
        std::optional<std::string> inlineValue;
        // Only the first '=' separates, so "--data=/srv/a=b" yields the value "/srv/a=b". The
        // value has to be copied before erase cuts it off the name.
        if (const auto equals = argument.find('='); equals != std::string::npos) {
            inlineValue = argument.substr(equals + 1);
            argument.erase(equals);
        }
        // A flag written with a value, such as "--quiet=1", does not match here and ends as an
        // unknown option below.
        if (std::find(flagOptions.begin(), flagOptions.end(), argument) != flagOptions.end() &&
            !inlineValue) {
            arguments.flags.push_back(argument);
            continue;
        }
        if (std::find(valueOptions.begin(), valueOptions.end(), argument) == valueOptions.end()) {
            throw UsageError("unknown option --" + argument);
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                throw UsageError("--" + argument + " needs a value");
            }
            // Takes the next argument as it stands, even if it begins with "--", and advances i so
            // the loop does not read it again as an option.
            inlineValue = argv[++i];
        }
        // A repeated option overwrites the earlier value, so the last one counts.
        arguments.values[argument] = *inlineValue;
    }
    return arguments;
}

// Parses a whole number within the inclusive range low to high. The count of characters used must
// match the text length: "12x" uses 2 of 3 and is refused, and "abc" makes stoll throw, which
// leaves 0 against 3. With the port range, 70000 parses but exceeds 65535 and is refused too.
long long parseNumber(const std::string& text, const char* name, long long low, long long high) {
    std::size_t used = 0;
    long long number = 0;
    try {
        number = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || number < low || number > high) {
        throw UsageError(std::string("--") + name + " must be a number from " +
                         std::to_string(low) + " to " + std::to_string(high));
    }
    return number;
}

// One line from standard input, without echo when it is a terminal.
std::string readPassword(const std::string& email) {
    // The prompt and the echo change apply only to a terminal, so a password piped in by a script
    // is read without either.
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved{};
    if (terminal) {
        std::cerr << "Password for " << email << ": " << std::flush;
        ::tcgetattr(STDIN_FILENO, &saved);
        // Echo is switched off in a copy, so that saved still holds the settings to restore after
        // the line is read.
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string password;
    std::getline(std::cin, password);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The Enter key was not echoed either, so the line break is written here.
        std::cerr << '\n';
    }
    // Input with CRLF line ends leaves a '\r' behind after getline, which would otherwise become
    // part of the password.
    if (!password.empty() && password.back() == '\r') {
        password.pop_back();
    }
    return password;
}

// Shared by create-admin and create-user, which differ only in the role. It works directly on the
// database in the data folder, without starting the server.
int createAccount(int argc, char** argv, const std::string& role) {
    const Arguments arguments = parseArguments(argc, argv, {"data", "email"}, {"if-absent"});
    const std::filesystem::path dataDir = arguments.required("data");
    const std::string email = arguments.required("email");
    AccountStore store(prepareDataDir(dataDir));
    // Limits the database to its owner. This comes after the store is opened because permissions
    // throws when the file does not exist.
    std::filesystem::permissions(databaseFile(dataDir), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write);
    // Checked before the password is read, so a repeated run with --if-absent neither prompts nor
    // waits for input, and still reports success.
    if (arguments.flag("if-absent") && store.findByEmail(email)) {
        std::cout << "An account for " << email << " exists; left unchanged.\n";
        return EXIT_SUCCESS;
    }
    const std::string password = readPassword(email);
    // No regions and no whitelist publisher are needed, because this service object only creates
    // the account and handles no requests.
    AccountService service(store, Json::array(), nullptr);
    try {
        const AccountRecord account = service.createAccount(email, password, role);
        std::cout << "Created " << account.role << " account #" << account.id << " for "
                  << account.email << ".\n";
    } catch (const ApiError& error) {
        std::cerr << "tamrel-account-service: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

// Read end and write end of the pipe that carries a stop signal into the event loop. It is global
// because a signal handler receives no context argument.
int signalPipe[2] = {-1, -1};

// Does nothing but write one byte, since a signal handler may call only async-signal-safe
// functions such as write. Quitting Qt happens later, in the event loop, when the notifier sees
// the byte.
void onStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Collects the settings from options and environment, starts the service and blocks in the event
// loop until a stop signal arrives. Bad options throw before any file or socket is touched.
int serve(int argc, char** argv) {
    const Arguments arguments =
        parseArguments(argc, argv,
                       {"data", "port", "cert", "key", "regions", "whitelist-rules",
                        "whitelist-key-file", "token-lifetime"},
                       {"quiet"});
    ServeSettings settings;
    settings.dataDir = arguments.required("data");
    if (const auto port = arguments.value("port")) {
        settings.port = static_cast<quint16>(parseNumber(*port, "port", 0, 65535));
    }
    if (const auto lifetime = arguments.value("token-lifetime")) {
        // The upper bound is 365 days, or 31536000 seconds.
        settings.options.tokenLifetime =
            std::chrono::seconds(parseNumber(*lifetime, "token-lifetime", 1, 365LL * 24 * 3600));
    }
    // Turns an optional text value into an optional path, so that options left out stay unset and
    // RunningService can apply its own defaults.
    const auto path = [&](const char* name) -> std::optional<std::filesystem::path> {
        if (auto value = arguments.value(name)) {
            return std::filesystem::path(*value);
        }
        return std::nullopt;
    };
    settings.certificateFile = path("cert");
    settings.keyFile = path("key");
    settings.regionsFile = path("regions");
    settings.whitelistRulesFile = path("whitelist-rules");
    settings.whitelistKeyFile = path("whitelist-key-file");
    // Passed along even when --whitelist-key-file is given; RunningService::whitelistKey decides
    // which source wins.
    if (const char* key = std::getenv("TAMREL_WHITELIST_KEY")) {
        settings.whitelistKeyText = key;
    }
    settings.serverOptions.logRequests = !arguments.flag("quiet");

    // Must exist before the service, whose sockets and timers depend on Qt's event dispatcher.
    // Being declared first, it is also destroyed last.
    QCoreApplication application(argc, argv);
    // The constructor already listens, or throws if setup fails, but connections are served only
    // once exec runs.
    RunningService service(settings);

    if (service.caCertificate()) {
        std::cout << "CA certificate: "
                  << std::filesystem::absolute(*service.caCertificate()).string() << '\n';
    }
    if (service.whitelistKeyFile()) {
        std::cout << "Whitelist key file: "
                  << std::filesystem::absolute(*service.whitelistKeyFile()).string() << '\n';
    }
    // Prints the port actually bound, which is how a caller learns it after --port 0. std::endl
    // flushes, so a script reading through a pipe sees the line at once.
    std::cout << "Listening on " << service.url().toStdString() << std::endl;

    // Ctrl+C and SIGTERM end the event loop, so the database is closed properly.
    if (::pipe(signalPipe) == 0) {
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
    }
    QSocketNotifier stopNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &application,
                     &QCoreApplication::quit);
    // When quit ends the loop, the locals are destroyed in reverse order: the notifier, then the
    // service, then the application.
    return QCoreApplication::exec();
}

}  // namespace

// Picks the command from the first argument and turns exceptions into exit codes. UsageError must
// be caught before std::exception, its base, or the usage text and its own exit code would never
// be reached.
int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "serve") {
            return serve(argc, argv);
        }
        if (command == "create-admin") {
            return createAccount(argc, argv, "admin");
        }
        if (command == "create-user") {
            return createAccount(argc, argv, "user");
        }
        if (command == "--help" || command == "-h" || command == "help") {
            std::cout << kUsage;
            return EXIT_SUCCESS;
        }
        throw UsageError(command.empty() ? "a command is needed" : "unknown command " + command);
    } catch (const UsageError& error) {
        std::cerr << "tamrel-account-service: " << error.what() << "\n\n" << kUsage;
        return kUsageError;
    } catch (const std::exception& error) {
        std::cerr << "tamrel-account-service: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
