#pragma once

// The system's text for an errno value, for the sentences the bridge reports (the Windows build
// has WindowsErrorText for its error codes instead).

#include <string>

namespace tamrel::host {

// strerror's text without trailing white space; "System error <n>." when there is none.
std::string SystemErrorText(int errorNumber);

}  // namespace tamrel::host
