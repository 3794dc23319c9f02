// The start-up configuration from the command line and the environment: whatever they hold,
// reading them ends in a configuration or a sentence, never a crash; an accepted service origin
// is https, or http to a loopback host only, and never ends in "/"; an accepted whitelist key is
// 32 bytes in standard base64.
//
// Input: lines; the first is TAMREL_ACCOUNT_SERVICE_URL, the second TAMREL_WHITELIST_KEY, the
// third TAMREL_CONNECTIVITY_CHECK_URLS, the rest are arguments. Options that name files are left
// out: reading the machine's files is not what is tried here.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "configuration/app_configuration.h"
#include "services/https_exchange.h"

namespace {

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        result.emplace_back(text.substr(start, stop - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts =
        lines(std::string_view(reinterpret_cast<const char*>(data), size));
    parts.resize(std::max<std::size_t>(parts.size(), 3));
    const auto variable = [&parts](const char* name) -> std::optional<QString> {
        const std::string_view wanted(name);
        const std::size_t index = wanted == "TAMREL_ACCOUNT_SERVICE_URL"       ? 0
                                  : wanted == "TAMREL_WHITELIST_KEY"           ? 1
                                  : wanted == "TAMREL_CONNECTIVITY_CHECK_URLS" ? 2
                                                                               : parts.size();
        if (index >= parts.size() || parts[index].empty()) {
            return std::nullopt;
        }
        return QString::fromStdString(parts[index]);
    };
    std::vector<std::string> arguments;
    for (std::size_t i = 3; i < parts.size(); ++i) {
        const std::string& argument = parts[i];
        if (!argument.starts_with("--extra-ca") && !argument.starts_with("--whitelist-key-file")) {
            arguments.push_back(argument);
        }
    }
    const tamrel::AppConfigurationDefaults defaults{
        QStringLiteral("https://account.example.com"),
        QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="),
        QStringLiteral("https://a.example,https://b.example")};
    const auto result = tamrel::readAppConfiguration(arguments, variable, defaults);
    const auto* configuration = std::get_if<tamrel::AppConfiguration>(&result);
    if (configuration == nullptr) {
        if (std::get<tamrel::UnusableConfiguration>(result).sentence.isEmpty()) {
            __builtin_trap();
        }
        return 0;
    }
    const QUrl origin(configuration->accountServiceUrl);
    const QString scheme = origin.scheme().toLower();
    const bool safeOrigin =
        scheme == QLatin1String("https") ||
        (scheme == QLatin1String("http") && tamrel::isLoopbackHost(origin.host()));
    const QByteArray key = QByteArray::fromBase64Encoding(configuration->whitelistKey.toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors)
                               .decoded;
    if (!safeOrigin || configuration->accountServiceUrl.endsWith(QLatin1Char('/')) ||
        key.size() != 32 || configuration->connectivityCheckUrls.size() != 2) {
        __builtin_trap();
    }
    return 0;
}
