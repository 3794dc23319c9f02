#include "process_environment.h"

namespace tamrel::host {

// A Linux program inherits its streams and needs no apartment.
ProcessEnvironment::ProcessEnvironment() = default;
ProcessEnvironment::~ProcessEnvironment() = default;

int ProcessEnvironment::End(int exitCode) const {
    return exitCode;
}

}  // namespace tamrel::host
