/*
 * Copies the variable before trimming it, so the result does not point into the environment.
 */
#include "bridge/linux/environment_variable.h"

#include <stdlib.h>

namespace tamrel::host {

std::string TrimmedVariable(const char* name) {
    const char* value = ::getenv(name);
    const std::string text = value != nullptr ? value : "";
    const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
    // Covers unset, empty and all-blank values, so the search from the end below finds a
    // character.
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\n\v\f\r") - first + 1);
}

}  // namespace tamrel::host
