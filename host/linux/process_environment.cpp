#include "process_environment.h"

namespace tamrel::host {

// A Linux program inherits its streams and needs no apartment.
ProcessEnvironment::ProcessEnvironment() = default;
ProcessEnvironment::~ProcessEnvironment() = default;

}  // namespace tamrel::host
