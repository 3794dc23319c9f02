#include "services/program_names/program_names.h"

namespace tamrel {

// A Linux program carries no version block: the product's own names.
ProgramNames runningProgramNames() {
    return {};
}

}  // namespace tamrel
