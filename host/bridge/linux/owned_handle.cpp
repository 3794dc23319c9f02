#include "bridge/owned_handle.h"

#include <unistd.h>

namespace tamrel::host {

void OwnedHandle::Reset() {
    if (owned_) {
        // Linux releases the descriptor even when close reports an error; never retry.
        ::close(native_);
        owned_ = false;
    }
}

}  // namespace tamrel::host
