#include "bridge/linux/system_error_text.h"

#include <string.h>

#include "bridge/bridge_texts.h"

namespace tamrel::host {

std::string SystemErrorText(int errorNumber) {
    char buffer[256] = {};
    // The GNU strerror_r: thread-safe, returns the text (in `buffer` or a static string).
    const char* text = ::strerror_r(errorNumber, buffer, sizeof buffer);
    std::string result = text != nullptr ? text : "";
    const std::size_t end = result.find_last_not_of("\r\n \t");
    result.resize(end == std::string::npos ? 0 : end + 1);
    if (result.empty()) {
        return FillPlaceholders(translate("SystemErrorText", "System error %1."),
                                {std::to_string(errorNumber)});
    }
    return result;
}

}  // namespace tamrel::host
