#pragma once

// Environment variables as the host reads its folders from them: the same reading as the
// application's runtime paths, so both find the same folders.

#include <string>

namespace tamrel::host {

// The variable without surrounding white space; empty when unset.
std::string TrimmedVariable(const char* name);

}  // namespace tamrel::host
